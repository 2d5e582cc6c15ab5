// The I/O that converting a file cannot avoid, and nothing else: reads the
// input in 32 KiB blocks and, after each, writes from memory as many bytes
// as embedsrc's output has grown by, with no formatting. Its time is the
// limit for embedsrc's on the same files.
//
// usage: embedsrc_iolimit namelength inputfile outputfile
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// embedsrc's output for n input bytes and a name of len, without the trailer.
constexpr size_t grown(size_t n, size_t len)
{
    return 43 + len + 4 * n + 6 * (n / 21);
}

bool put(int fd, const char *p, size_t n)
{
    while (n > 0) {
        ssize_t k = write(fd, p, n);
        if (k <= 0)
            return false;
        p += k;
        n -= size_t(k);
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: %s namelength inputfile outputfile\n", argv[0]);
        return 2;
    }
    size_t len = strtoul(argv[1], nullptr, 10);
    int fi = open(argv[2], O_RDONLY);
    int fo = open(argv[3], O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fi < 0 || fo < 0) {
        perror("open");
        return 1;
    }
    // As in embedsrc: the input block aligned, and each write from an
    // address that matches the file offset modulo 64.
    constexpr size_t block = 32768;
    alignas(64) static char in[block];
    alignas(64) static char out[64 + grown(block, 0) + 64];
    memset(out, 'x', sizeof out);
    size_t n = 0, done = 0;
    ssize_t k;
    while ((k = read(fi, in, block)) > 0) {
        n += size_t(k);
        size_t want = grown(n, len) - done;
        if (!put(fo, out + done % 64, want))
            return 1;
        done += want;
    }
    if (k < 0 || !put(fo, out + done % 64, 54 + 2 * len) || close(fo) != 0) {
        perror("embedsrc_iolimit");
        return 1;
    }
    return 0;
}
