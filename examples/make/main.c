/* Writes its embedded logo to standard output; given a name, the file of
   site/ so named instead, or fails. */
#include "embedsrc/logo.h"
#include "embedsrc/site.h"

#include <stdio.h>

int main(int argc, char **argv)
{
    const unsigned char *data = v_mpg_logo;
    size_t size = v_mpg_logo_size; /* a constant, which changes with the file */
    if (argc == 2) {
        const struct embedsrc_file *file = v_mpg_site_find(argv[1]);
        if (!file) {
            fprintf(stderr, "%s: no such file\n", argv[1]);
            return 1;
        }
        data = file->data;
        size = file->size;
    }
    return fwrite(data, 1, size, stdout) != size || fflush(stdout) != 0;
}
