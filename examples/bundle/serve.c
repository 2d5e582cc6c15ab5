/* Writes the embedded file of the name given, as a server would answer a
   request for it, or says there is none. */
#include "embedsrc/site.h"

#include <stdio.h>

int main(int argc, char **argv)
{
    const struct embedsrc_file *f = argc == 2 ? v_mpg_site_find(argv[1]) : NULL;
    if (!f) {
        size_t i;
        printf("404; the site holds:\n");
        for (i = 0; i < v_mpg_site_count; i++)
            printf("%s (%lu bytes)\n", v_mpg_site_files[i].name,
                   (unsigned long)v_mpg_site_files[i].size);
        return 1;
    }
    return fwrite(f->data, 1, f->size, stdout) != f->size || fflush(stdout) != 0;
}
