/* Preloaded into the tool: the emptying of the output goes wrong. With
 * EMBEDSRC_TRUNCATE_FAIL set, every ftruncate fails with EIO, as on a file
 * system in trouble. EMBEDSRC_TRUNCATE_SIGNALS, signal numbers separated by
 * commas, has the first call raise the first signal as it starts, the
 * second call the second, and so on. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>

int ftruncate(int fd, off_t length)
{
    static int (*next)(int, off_t);
    static int calls;
    if (!next)
        next = (int (*)(int, off_t))dlsym(RTLD_NEXT, "ftruncate");
    const char *sig = getenv("EMBEDSRC_TRUNCATE_SIGNALS");
    for (int n = calls++; sig && n > 0; n--) {
        sig = strchr(sig, ',');
        if (sig)
            sig++;
    }
    if (sig)
        raise(atoi(sig));
    if (getenv("EMBEDSRC_TRUNCATE_FAIL")) {
        errno = EIO;
        return -1;
    }
    return next(fd, length);
}
