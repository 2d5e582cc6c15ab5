/*
 * Compares embedded data with a file on disk, returning 1 only if the bytes, the length and the
 * closing zero agree.
 */
#include "same.h"

#include <stdio.h>
#include <string.h>

int same(const unsigned char *data, int length, const char *path)
{
    /* Static, as 1 MiB is large for a stack. */
    static unsigned char file[1 << 20];
    FILE *f = fopen(path, "rb");
    if (!f)
        return 0;
    size_t size = fread(file, 1, sizeof file, f);
    fclose(f);
    /* The length counts the zero that ends the literal. */
    if (length < 1 || (size_t)length != size + 1 || memcmp(data, file, size) != 0 || data[size]) {
        printf("%s: embedded bytes differ\n", path);
        return 0;
    }
    return 1;
}
