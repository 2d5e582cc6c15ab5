/* Lists the UI it carries: each file with its size and Cache-Control, then
   the entry that answers for names the UI does not hold. With a name,
   writes that file's bytes. */
#include "embedsrc/site.h"

#include <stdio.h>

int main(int argc, char **argv)
{
    const struct embedsrc_file *f;
    size_t i;
    if (argc == 2) {
        f = v_mpg_site_find(argv[1]);
        return !f || fwrite(f->data, 1, f->size, stdout) != f->size || fflush(stdout) != 0;
    }
    for (i = 0; i < v_mpg_site_count; i++)
        printf("%s %lu %s\n", v_mpg_site_files[i].name, (unsigned long)v_mpg_site_files[i].size,
               v_mpg_site_meta[i]->cache);
    if (v_mpg_site_fallback < v_mpg_site_count)
        printf("fallback %s\n", v_mpg_site_files[v_mpg_site_fallback].name);
    return fflush(stdout) != 0;
}
