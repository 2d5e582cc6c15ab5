/* Linked into a test build of the Windows tool with -Wl,--wrap=fwrite, as
 * Windows has no preloading. With EMBEDSRC_SLOW_WRITE set, each write of
 * the output goes out in pieces of 1 KiB, each flushed to the file and
 * followed by a yield of the thread, so that writing lasts long enough for
 * a Ctrl-C to land while the writer is part-way through a write and still
 * writing. The standard streams are written as usual. */
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

size_t __real_fwrite(const void *p, size_t size, size_t n, FILE *f);

size_t __wrap_fwrite(const void *p, size_t size, size_t n, FILE *f)
{
    if (!getenv("EMBEDSRC_SLOW_WRITE") || f == stdout || f == stderr || size != 1)
        return __real_fwrite(p, size, n, f);
    const char *c = p;
    size_t done = 0;
    while (done < n) {
        size_t k = n - done < 1024 ? n - done : 1024;
        size_t w = __real_fwrite(c + done, 1, k, f);
        done += w;
        if (w < k || fflush(f) != 0)
            break;
        SwitchToThread();
    }
    return done;
}
