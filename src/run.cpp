#include "run.h"

#include "emit.h"
#include "out.h"

#include <cstdio>

namespace {

// Reports a failure of the run on files, where msg_out says it may go.
int fail(const char *msg, const char *inputfile, FILE *fi)
{
    if (FILE *to = msg_out(inputfile, fi))
        fprintf(to, "%s\n", msg);
    return -1;
}

} // namespace

int run(int argc, char **argv)
{
    if (!std_open()) {
        puts(msg_open);
        return -1;
    }
    if (argc != 4) {
        const char *name = argc > 0 ? argv[0] : "embedsrc";
        printf("%s - convert binary file to C code\n\nusage: %s variable inputfile outputfile\n",
               name, name);
        return -1;
    }
    const char *variable = argv[1];
    const char *inputfile = argv[2];
    const char *outputfile = argv[3];

    if (same_file(inputfile, outputfile))
        return fail(msg_same, inputfile, nullptr);
    FILE *fi = in_open(inputfile);
    // Both opens come before the check: a failed input still leaves an
    // empty output, as callers have come to expect.
    bool same;
    FILE *fo = out_open(outputfile, inputfile, fi, &same);
    if (same)
        return fail(msg_same, inputfile, fi);
    if (!fi || !fo)
        return fail(msg_open, inputfile, fi);

    emit_result r = emit_array(fi, fo, variable);
    // An output that is not complete and closed is discarded before the
    // message, which may itself be going to that file.
    bool ok = out_close(fo, r == emit_ok);
    int status = ok ? 0 : fail(r == emit_read_error ? msg_read : msg_write, inputfile, fi);
    fclose(fi);
    return status;
}
