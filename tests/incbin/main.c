/* Writes each embedding's bytes to <name>.out, and prints for each its
   name, size, length and the byte after its end, then the alignment of
   the aligned one; fails if an array is not where its names say, or
   not aligned to 16. */
#include "embedsrc/a65535.h"
#include "embedsrc/a65536.h"
#include "embedsrc/a65537.h"
#include "embedsrc/aligned.h"
#include "embedsrc/empty.h"
#include "embedsrc/one_two_rt.h"
#include "embedsrc/site.h"
#include "embedsrc/text.h"
#include "embedsrc/tiny.h"
#ifdef WITH_LIB
#include "embedsrc/shared.h"
const unsigned char *lib_shared(void);
#endif

#include <stdint.h>
#include <stdio.h>
#include <string.h>

static int bad = 0;

static void dump(const char *name, const unsigned char *p, size_t size, long length)
{
    char path[256];
    FILE *f;
    snprintf(path, sizeof path, "%s.out", name);
    f = fopen(path, "wb");
    if (!f || fwrite(p, 1, size, f) != size || fclose(f) != 0)
        bad = 1;
    printf("%s %lu %ld %d\n", name, (unsigned long)size, length, p[size]);
}

int main(void)
{
    const struct embedsrc_file *e;
    dump("a65535", v_mpg_a65535, v_mpg_a65535_size, v_mpg_a65535_length);
    dump("a65536", v_mpg_a65536, v_mpg_a65536_size, v_mpg_a65536_length);
    dump("a65537", v_mpg_a65537, v_mpg_a65537_size, v_mpg_a65537_length);
    dump("tiny", v_mpg_tiny, v_mpg_tiny_size, v_mpg_tiny_length);
    dump("empty", v_mpg_empty, v_mpg_empty_size, v_mpg_empty_length);
    dump("text", v_mpg_text, v_mpg_text_size, v_mpg_text_length);
    dump("rt", v_mpg_one_two_rt, v_mpg_one_two_rt_size, v_mpg_one_two_rt_length);
    dump("aligned", v_mpg_aligned, v_mpg_aligned_size, v_mpg_aligned_length);
    for (e = v_mpg_site_files; e->name; e++) {
        char name[64];
        snprintf(name, sizeof name, "site_%s", e->name);
        dump(name, e->data, e->size, -1);
        if (v_mpg_site_find(e->name) != e)
            bad = 1;
    }
#ifdef WITH_LIB
    dump("shared", v_mpg_shared, v_mpg_shared_size, v_mpg_shared_length);
    if (lib_shared() != v_mpg_shared)
        bad = 1;
#endif
    printf("align %lu\n", (unsigned long)((uintptr_t)v_mpg_aligned % 4096));
    /* An array of 16 bytes or more is aligned to 16 through the assembler,
       as the x86-64 ABI has the C text's. */
    if ((uintptr_t)v_mpg_a65536 % 16 || (uintptr_t)v_mpg_tiny % 16 ||
        (uintptr_t)v_mpg_one_two_rt % 16)
        bad = 1;
#if defined(__x86_64__)
    if ((uintptr_t)v_mpg_a65535 % 16)
        bad = 1;
#endif
#ifdef __cplusplus
    static_assert(embedsrc::a65536.size() == 65536, "a constant size");
    if (embedsrc::a65536.data() != v_mpg_a65536 || one::two::rt.size() != 65537 ||
        one::two::rt.data() != v_mpg_one_two_rt || embedsrc::empty.size() != 0 ||
        embedsrc::site.find("big.bin")->data() != v_mpg_site_find("big.bin")->data)
        bad = 1;
#endif
    return bad || fflush(stdout) != 0;
}
