/* Checks the embedded files against the files named on the command line:
   sized.bin, page.bin, made.bin and the odd name. */
#include "embedsrc/made.h"
#include "embedsrc/odd.h"
#include "embedsrc/page.h"
#include "embedsrc/shared.h"
#include "embedsrc/sized.h"

#include <stdio.h>
#include <string.h>

/* assets.c defines this, so its answer comes from another translation unit's view of the header. */
int assets_sized(void);

/* The size is a constant: a bound, an assertion, a preprocessor value. */
_Static_assert(sizeof v_mpg_sized == v_mpg_sized_size + 1, "the bound is the size plus one");
/* The spare byte makes a file longer than sized.bin yield a different count. The floor of 65536
   leaves room for page.bin even when sized.bin is tiny. */
static unsigned char file[v_mpg_sized_size + 1 > 65536 ? v_mpg_sized_size + 1 : 65536];
#if v_mpg_page_size != 5000
#error "page.bin holds 5000 bytes"
#endif

static int same(const unsigned char *data, size_t size, int length, const char *path)
{
    FILE *f = fopen(path, "rb");
    size_t n = f ? fread(file, 1, sizeof file, f) : 0;
    /* The count is compared before memcmp, which keeps the comparison within the bytes read. The
       length includes the closing zero: for page.bin, size 5000 goes with length 5001 and a zero
       at data[5000]. */
    int ok = f && n == size && (size_t)length == size + 1 && memcmp(data, file, n) == 0 &&
             data[size] == 0;
    if (f)
        fclose(f);
    if (!ok)
        printf("%s: embedded bytes differ\n", path);
    return ok;
}

int main(int argc, char **argv)
{
    if (argc != 5)
        return 2;
    if ((size_t)v_mpg_page % 4096 != 0) {
        printf("v_mpg_page is not aligned to 4096\n");
        return 1;
    }
    /* Both sized and shared must match argv[1]. The chain stops at the first mismatch. */
    return same(v_mpg_sized, v_mpg_sized_size, v_mpg_sized_length, argv[1]) &&
                   same(v_mpg_shared, v_mpg_shared_size, v_mpg_shared_length, argv[1]) &&
                   same(v_mpg_page, v_mpg_page_size, v_mpg_page_length, argv[2]) &&
                   same(v_mpg_made, v_mpg_made_size, v_mpg_made_length, argv[3]) &&
                   same(v_mpg_odd, v_mpg_odd_size, v_mpg_odd_length, argv[4]) &&
                   assets_sized() == v_mpg_sized_size
               ? 0
               : 1;
}
