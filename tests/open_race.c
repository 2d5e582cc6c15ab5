/* Preloaded into the tool: what may happen around its open of the output,
 * at instants no test could hit from outside. With EMBEDSRC_OPEN_SIGNAL
 * set, that signal arrives as an open for writing returns a descriptor.
 * With EMBEDSRC_OPEN_FIFO set, a FIFO appears at the name just before an
 * open that would create it; with the value "reader", that open goes on
 * only once a reader has come. With EMBEDSRC_OPEN_LINK set, the name, a
 * symbolic link, is pointed at that value just before an open for writing,
 * as another process could do after the tool compared the names. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

int open(const char *path, int flags, ...)
{
    static int (*next)(const char *, int, ...);
    if (!next)
        next = (int (*)(const char *, int, ...))dlsym(RTLD_NEXT, "open");
    va_list ap;
    va_start(ap, flags);
    mode_t mode = flags & O_CREAT ? va_arg(ap, mode_t) : 0;
    va_end(ap);
    const char *fifo = getenv("EMBEDSRC_OPEN_FIFO");
    if (fifo && (flags & O_CREAT) && mkfifo(path, 0600) == 0 && strcmp(fifo, "reader") == 0)
        next(path, O_WRONLY); /* kept open, so the reader sees no end before the tool's */
    const char *link = getenv("EMBEDSRC_OPEN_LINK");
    if (link && (flags & O_ACCMODE) != O_RDONLY && unlink(path) == 0)
        symlink(link, path);
    int d = next(path, flags, mode);
    const char *sig = getenv("EMBEDSRC_OPEN_SIGNAL");
    if (sig && d >= 0 && (flags & O_ACCMODE) != O_RDONLY)
        raise(atoi(sig));
    return d;
}
