/* Checks the embedded firmware against the file given on the command line. */
#include "embedsrc/firmware.h"

#include <stdio.h>
#include <string.h>

int main(int argc, char **argv)
{
    static unsigned char file[1 << 20];
    FILE *f = argc == 2 ? fopen(argv[1], "rb") : NULL;
    if (!f)
        return 2;
    size_t size = fread(file, 1, sizeof file, f);
    fclose(f);
    /* The length counts the zero that ends the literal. */
    if ((size_t)v_mpg_firmware_length != size + 1 || memcmp(v_mpg_firmware, file, size) != 0) {
        printf("%s: embedded bytes differ\n", argv[1]);
        return 1;
    }
    return 0;
}
