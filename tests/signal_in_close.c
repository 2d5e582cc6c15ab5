/* Preloaded into the tool: a signal arrives while the output's final close
 * is under way, once the stream has flushed and closed, as one may while a
 * network file system completes the close. The signal is the number in
 * EMBEDSRC_CLOSE_SIGNAL; other streams close as usual. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>

int fclose(FILE *f)
{
    static int (*next)(FILE *);
    if (!next)
        next = (int (*)(FILE *))dlsym(RTLD_NEXT, "fclose");
    int fd = fileno(f);
    int output = fd > 2 && (fcntl(fd, F_GETFL) & O_ACCMODE) == O_WRONLY;
    int r = next(f);
    const char *sig = getenv("EMBEDSRC_CLOSE_SIGNAL");
    if (output && sig)
        raise(atoi(sig));
    return r;
}
