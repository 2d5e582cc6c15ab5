/* Checks the installed library's data against sized.bin and page.bin, and
   its bundle. */
#include "embedsrc/docs.h"
#include "embedsrc/page.h"
#include "embedsrc/shared.h"
#include "embedsrc/shared_page.h"
#include "embedsrc/sized.h"

#include <stdio.h>
#include <string.h>

/* The spare byte exposes a page.bin longer than its constant. A sized.bin too long for this buffer
   fails as well, because its count falls short. */
static unsigned char file[v_mpg_page_size + 1];

static int same(const unsigned char *data, size_t size, const char *path)
{
    FILE *f = fopen(path, "rb");
    size_t n = f ? fread(file, 1, sizeof file, f) : 0;
    int ok = f && n == size && memcmp(data, file, n) == 0;
    if (f)
        fclose(f);
    return ok;
}

int main(int argc, char **argv)
{
    /* Testing argc first keeps argv[1] and argv[2] from being read when absent. The lookup must
       return the address of the sole entry itself; a copy with equal contents would fail. */
    return argc == 3 && same(v_mpg_sized, v_mpg_sized_size, argv[1]) &&
                   same(v_mpg_shared, v_mpg_shared_size, argv[1]) &&
                   same(v_mpg_page, v_mpg_page_size, argv[2]) &&
                   same(v_mpg_shared_page, v_mpg_shared_page_size, argv[2]) &&
                   v_mpg_docs_count == 1 &&
                   v_mpg_docs_find("readme.txt") == &v_mpg_docs_files[0] &&
                   v_mpg_docs_files[0].size == 14
               ? 0
               : 1;
}
