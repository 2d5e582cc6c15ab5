/* With no argument, lists the bundle: name, size, type, tag, the sizes of
   the gzip and brotli copies, and "bytes", or "only" for a file stored as
   its copies alone, one entry a line. With a name, writes that entry's
   bytes; with -z, -b or -c and a name, its gzip copy, its brotli copy or
   its Cache-Control value; with -f, the fallback's name or "none". */
#include "embedsrc/ui.h"

#include <stdio.h>
#include <string.h>

static int put(const void *p, size_t n)
{
    return !p || fwrite(p, 1, n, stdout) != n || fflush(stdout) != 0;
}

int main(int argc, char **argv)
{
    const struct embedsrc_file *f;
    const struct embedsrc_meta *m;
    size_t i;
    if (argc == 1) {
        for (i = 0; i < v_mpg_ui_count; i++) {
            f = &v_mpg_ui_files[i];
            m = v_mpg_ui_meta[i];
            printf("%s %lu %s %s %lu %lu %s\n", f->name, (unsigned long)f->size, m->type, m->etag,
                   (unsigned long)m->gzip_size, (unsigned long)m->br_size,
                   f->data ? "bytes" : "only");
        }
        return fflush(stdout) != 0;
    }
    if (argc == 2 && strcmp(argv[1], "-f") == 0) {
        const char *name = v_mpg_ui_fallback < v_mpg_ui_count
                               ? v_mpg_ui_files[v_mpg_ui_fallback].name
                               : "none";
        return put(name, strlen(name));
    }
    f = v_mpg_ui_find(argv[argc - 1]);
    if (!f)
        return 1;
    m = v_mpg_ui_meta[f - v_mpg_ui_files];
    if (argc == 3 && strcmp(argv[1], "-z") == 0)
        return put(m->gzip, m->gzip_size);
    if (argc == 3 && strcmp(argv[1], "-b") == 0)
        return put(m->br, m->br_size);
    if (argc == 3 && strcmp(argv[1], "-c") == 0)
        return put(m->cache, strlen(m->cache));
    return put(f->data, f->size);
}
