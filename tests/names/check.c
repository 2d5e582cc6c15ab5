/* check <folder> <list>: each name in the list, each ended by a "\", is
   embedded with exactly the bytes of folder/name and a zero after them:
   as the table's entries in that order, or in bundle site, which holds
   nothing else. Built as C11, where "??!" in a name would be a trigraph. */
#include <stddef.h>
#include <stdio.h>
#include <string.h>
#ifdef BUNDLE
#include "embedsrc/site.h"
#else
#include "table.h"
#endif

static char names[1 << 16];

static int fail(const char *what, const char *name)
{
    printf("%s: \"%s\"\n", what, name);
    return 1;
}

static int same(const char *folder, const char *name, const unsigned char *data, size_t size)
{
    static unsigned char file[1 << 16];
    char path[4096];
    FILE *f;
    size_t n;
    sprintf(path, "%s/%s", folder, name);
    f = fopen(path, "rb");
    if (!f)
        return 0;
    n = fread(file, 1, sizeof file, f);
    fclose(f);
    return n == size && memcmp(file, data, n) == 0 && data[n] == 0;
}

int main(int argc, char **argv)
{
    FILE *list;
    size_t len, count = 0;
    char *name, *end;

    if (argc != 3 || !(list = fopen(argv[2], "rb")))
        return 2;
    len = fread(names, 1, sizeof names - 1, list);
    fclose(list);
    names[len] = 0;
    for (name = names; *name; name = end + 1) {
        end = strchr(name, '\\');
        *end = 0;
#ifdef BUNDLE
        {
            const struct embedsrc_file *e = v_mpg_site_find(name);
            if (!e || strcmp(e->name, name) != 0)
                return fail("not in the bundle", name);
            if (!same(argv[1], name, e->data, e->size))
                return fail("bytes differ", name);
        }
#else
        if (count == sizeof embeds / sizeof *embeds)
            return fail("not embedded", name);
        if (!same(argv[1], name, embeds[count].data, embeds[count].size))
            return fail("bytes differ", name);
#endif
        count++;
    }
#ifdef BUNDLE
    if (v_mpg_site_count != count)
        return fail("the bundle's count differs from the files'", "");
#else
    if (sizeof embeds / sizeof *embeds != count)
        return fail("the table's count differs from the files'", "");
#endif
    return 0;
}
