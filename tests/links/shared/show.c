/*
 * Prints two single embeddings and then the site bundle's entries in index order, each through
 * print() as a line of name, size and bytes.
 */
#include "embedsrc/one.h"
#include "embedsrc/site.h"
#include "embedsrc/two.h"

#include <stdio.h>

static void print(const char *name, const unsigned char *data, size_t size)
{
    printf("%s %d %.*s\n", name, (int)size, (int)size, (const char *)data);
}

void show(void)
{
    size_t i;
    print("one", v_mpg_one, v_mpg_one_size);
    print("two", v_mpg_two, v_mpg_two_size);
    for (i = 0; i < v_mpg_site_count; i++)
        print(v_mpg_site_files[i].name, v_mpg_site_files[i].data, v_mpg_site_files[i].size);
}
