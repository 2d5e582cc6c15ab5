#include "run.h"

#include "emit.h"

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opening the output truncates it, so an input that is the output file
// under another name must be caught first. Only regular files compare:
// two names for one terminal or pipe are fine.
bool same_file(FILE *fi, const char *path)
{
    struct stat a, b;
    return fstat(fileno(fi), &a) == 0 && stat(path, &b) == 0 &&
           S_ISREG(a.st_mode) && S_ISREG(b.st_mode) &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        const char *name = argc > 0 ? argv[0] : "embedsrc";
        printf("%s - convert binary file to C code\n\nusage: %s variable inputfile outputfile\n",
               name, name);
        return -1;
    }
    const char *variable = argv[1];
    const char *inputfile = argv[2];
    const char *outputfile = argv[3];

    FILE *fi = fopen(inputfile, "rb");
    if (fi && same_file(fi, outputfile)) {
        puts(msg_same);
        return -1;
    }
    // Both opens come before the check: a failed input still leaves an
    // empty output, as callers have come to expect.
    FILE *fo = fopen(outputfile, "wt");
    if (!fi || !fo) {
        puts(msg_open);
        return -1;
    }

    // A build must not compile a partial source on its next run, so a
    // regular output file is removed after a failure; a device or pipe is
    // left alone.
    struct stat st;
    bool reg = fstat(fileno(fo), &st) == 0 && S_ISREG(st.st_mode);
    emit_result r = emit_array(fi, fo, variable);
    fclose(fi);
    bool closed = fclose(fo) == 0;
    if (r == emit_ok && closed)
        return 0;
    if (reg)
        unlink(outputfile);
    puts(r == emit_read_error ? msg_read : msg_write);
    return -1;
}
