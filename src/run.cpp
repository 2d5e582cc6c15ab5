#include "run.h"

#include "emit.h"
#include "out.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A closed standard descriptor would go to the next file opened: the output
// would receive the messages, or /dev/stdout would name the input.
bool open_std()
{
    for (int fd = 0; fd <= 2; fd++)
        if (fcntl(fd, F_GETFD) < 0 && open("/dev/null", O_RDWR) != fd)
            return false;
    return true;
}

// Opening the output empties it, and opening a FIFO to read waits for a
// writer that only our own open of the output would bring; so the two
// names are compared before either open, also when the input cannot be
// read (a write-only file). Only regular files and FIFOs compare: two names
// for one terminal or device are fine.
bool same_file(const char *inputfile, const char *outputfile)
{
    struct stat a, b;
    return stat(inputfile, &a) == 0 && stat(outputfile, &b) == 0 &&
           (S_ISREG(a.st_mode) || S_ISFIFO(a.st_mode)) && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

} // namespace

int main(int argc, char **argv)
{
    if (!open_std()) {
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
    FILE *fi = fopen(inputfile, "rb");
    // Both opens come before the check: a failed input still leaves an
    // empty output, as callers have come to expect.
    FILE *fo = out_open(outputfile);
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
