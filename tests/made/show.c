/* With no argument, lists the bundle: name, size, type, tag and the size
   of the gzip copy, one entry a line. With a name, writes that entry's
   bytes; with -z and a name, its gzip copy. */
#include "embedsrc/ui.h"

#include <stdio.h>
#include <string.h>

int main(int argc, char **argv)
{
    const struct embedsrc_file *f;
    const struct embedsrc_meta *m;
    size_t i;
    if (argc == 1) {
        for (i = 0; i < v_mpg_ui_count; i++) {
            f = &v_mpg_ui_files[i];
            m = v_mpg_ui_meta[i];
            printf("%s %lu %s %s %lu\n", f->name, (unsigned long)f->size, m->type, m->etag,
                   (unsigned long)m->gzip_size);
        }
        return fflush(stdout) != 0;
    }
    f = v_mpg_ui_find(argv[argc - 1]);
    if (!f)
        return 1;
    m = v_mpg_ui_meta[f - v_mpg_ui_files];
    if (argc == 3 && strcmp(argv[1], "-z") == 0)
        return !m->gzip || fwrite(m->gzip, 1, m->gzip_size, stdout) != m->gzip_size;
    return fwrite(f->data, 1, f->size, stdout) != f->size;
}
