/* Checks bundle site against the folder and the list of names given on
   the command line, bundle pages against the names ending in .html or
   .txt, and bundle none for being empty; C89 and C++ alike. */
#include "embedsrc/none.h"
#include "embedsrc/pages.h"
#include "embedsrc/site.h"

#include <stdio.h>
#include <string.h>

/* Holds the list as read, one name per line; main turns it in place into consecutive
   zero-terminated strings. */
static char names[1 << 16];

static int fail(const char *what, const char *name)
{
    printf("%s: \"%s\"\n", what, name ? name : "(null)");
    return 1;
}

/* The entry holds exactly the bytes of folder/name, then a zero. */
static int same(const char *folder, const struct embedsrc_file *e)
{
    static unsigned char file[1 << 20];
    char path[4096];
    FILE *f;
    size_t n;
    sprintf(path, "%s/%s", folder, e->name);
    f = fopen(path, "rb");
    if (!f)
        return 0;
    n = fread(file, 1, sizeof file, f);
    fclose(f);
    /* Sizes are compared first, so memcmp stays within both buffers. The byte at data[n] lies just
       past the content, so an entry needs size + 1 bytes of storage. */
    return n == e->size && memcmp(file, e->data, n) == 0 && e->data[n] == 0;
}

static int page(const char *name)
{
    size_t n = strlen(name);
    /* The length tests keep name + n - 5 from pointing before the name. */
    return (n >= 5 && strcmp(name + n - 5, ".html") == 0) ||
           (n >= 4 && strcmp(name + n - 4, ".txt") == 0);
}

int main(int argc, char **argv)
{
    /* Near misses of real names: the lookup must match whole names exactly, with no folders,
       prefixes, path normalising or case folding. */
    static const char *absent[] = {"", "/", "sub", "sub/", "sub/deeper", "/index.html",
                                   "index.html/", "index.htm", "./index.html", "INDEX.HTML"};
    FILE *list;
    size_t len, i, listed = 0, paged = 0;
    char *name;

    if (argc != 3 || !(list = fopen(argv[2], "rb")))
        return 2;
    len = fread(names, 1, sizeof names - 1, list);
    fclose(list);
    names[len] = 0;

    /* Every name, the last too, must end in a newline. "a\nsub/b\n" gives names at offsets 0 and
       2, and the zero at offset 8 ends the loop. */
    for (name = names; *name; name += strlen(name) + 1) {
        const struct embedsrc_file *e;
        char *end = strchr(name, '\n');
        *end = 0;
        listed++;
        e = v_mpg_site_find(name);
        if (!e || strcmp(e->name, name) != 0)
            return fail("not found", name);
        if (!same(argv[1], e))
            return fail("bytes differ", name);
        if (page(name)) {
            paged++;
            if (v_mpg_pages_find(name) == 0)
                return fail("not among the pages", name);
        } else if (v_mpg_pages_find(name) != 0) {
            return fail("among the pages", name);
        }
    }
    /* Each listed name was found, so with no duplicates in the list, equal counts rule out extra
       entries. */
    if (v_mpg_site_count != listed || v_mpg_pages_count != paged)
        return fail("counts differ", "");
    /* Equal neighbours fail too, so names are unique. */
    for (i = 0; i < v_mpg_site_count; i++)
        if (i > 0 && strcmp(v_mpg_site_files[i - 1].name, v_mpg_site_files[i].name) >= 0)
            return fail("out of order", v_mpg_site_files[i].name);
    /* Each array has one element beyond its count, with a null name; paged equals
       v_mpg_pages_count by now. */
    if (v_mpg_site_files[v_mpg_site_count].name != 0 || v_mpg_pages_files[paged].name != 0)
        return fail("no end entry", "");
    for (i = 0; i < sizeof absent / sizeof *absent; i++)
        if (v_mpg_site_find(absent[i]) != 0)
            return fail("found", absent[i]);
    if (v_mpg_none_count != 0 || v_mpg_none_files[0].name != 0 || v_mpg_none_find("") != 0)
        return fail("the empty bundle is not empty", "");
    return 0;
}
