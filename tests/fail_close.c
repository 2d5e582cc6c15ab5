/* Preloaded into the tool: the close of a stream open for writing goes
 * wrong as a network file system's may at the close that flushes. It closes
 * the stream, then reports EIO; or, with EMBEDSRC_CLOSE_SIGNAL set, succeeds
 * and has that signal arrive as it completes. The tool's input stream and
 * its standard streams close as usual. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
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
    if (!output)
        return r;
    const char *sig = getenv("EMBEDSRC_CLOSE_SIGNAL");
    if (sig) {
        raise(atoi(sig));
        return r;
    }
    errno = EIO;
    return EOF;
}
