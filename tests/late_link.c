/* Linked into a test build of the Windows tool with
 * -Wl,--wrap=__imp__wfopen, as Windows has no preloading: the tool's
 * _wfopen goes through this pointer. With EMBEDSRC_LATE_LINK set, the
 * input's open makes that name a hard link to the input, after the tool
 * compared the names and before it opens the output. */
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>
#include <windows.h>

typedef FILE *(*wfopen_fn)(const wchar_t *, const wchar_t *);
extern wfopen_fn __real___imp__wfopen;

static FILE *late_link(const wchar_t *path, const wchar_t *mode)
{
    FILE *f = __real___imp__wfopen(path, mode);
    const wchar_t *name = _wgetenv(L"EMBEDSRC_LATE_LINK");
    if (f && name)
        CreateHardLinkW(name, path, NULL);
    return f;
}

wfopen_fn __wrap___imp__wfopen = late_link;
