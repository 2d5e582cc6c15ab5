/* Preloaded into the tool: closing a stream open for writing does close it
 * but reports EIO, as a network file system may at the close that flushes.
 * The tool's input stream and its standard streams close as usual. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>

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
    errno = EIO;
    return EOF;
}
