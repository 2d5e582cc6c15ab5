#include "embedsrc/e0.h"
#include "embedsrc/site.h"

#include <stdio.h>

int other(void);

/* app <name>: the bundle's count, e0's size, and that entry's size and
   bytes (-1 when there is none). */
int main(int argc, char **argv)
{
    const struct embedsrc_file *f = argc > 1 ? v_mpg_site_find(argv[1]) : 0;
    printf("%d %d %d %.*s\n", (int)v_mpg_site_count, (int)v_mpg_e0_size, f ? (int)f->size : -1,
           f ? (int)f->size : 0, f ? (const char *)f->data : "");
    return other();
}
