#include "run.h"

#include "emit.h"
#include "out.h"

#include <cstdio>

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

    if (same_file(inputfile, outputfile)) {
        puts(msg_same);
        return -1;
    }
    FILE *fi = in_open(inputfile);
    // Both opens come before the check: a failed input still leaves an
    // empty output, as callers have come to expect.
    bool same;
    FILE *fo = out_open(outputfile, fi, &same);
    if (same) {
        puts(msg_same);
        return -1;
    }
    if (!fi || !fo) {
        puts(msg_open);
        return -1;
    }

    emit_result r = emit_array(fi, fo, variable);
    fclose(fi);
    // An output that is not complete and closed is discarded before the
    // message, which may itself be going to that file.
    if (out_close(fo, r == emit_ok))
        return 0;
    puts(r == emit_read_error ? msg_read : msg_write);
    return -1;
}
