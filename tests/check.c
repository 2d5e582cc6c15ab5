/* Compares an embedded array with the file it was made from. Builds as C
   and as C++, against the source generated for the name "blob". */
#include <stdio.h>
#include <string.h>

extern const unsigned char v_mpg_blob[];
extern const int v_mpg_blob_length;

int main(int argc, char **argv)
{
    static unsigned char buf[1 << 24];
    FILE *f = argc == 2 ? fopen(argv[1], "rb") : NULL;
    if (!f)
        return 2;
    size_t n = fread(buf, 1, sizeof buf, f);
    fclose(f);
    if ((long)v_mpg_blob_length != (long)n + 1) {
        printf("length %d for %zu bytes\n", v_mpg_blob_length, n);
        return 1;
    }
    if (memcmp(v_mpg_blob, buf, n) != 0 || v_mpg_blob[n] != 0) {
        printf("contents differ\n");
        return 1;
    }
    return 0;
}
