/* Checks the embedded firmware against the file given on the command line. */
#include "embedsrc/firmware.h"

#include <stdio.h>
#include <string.h>

int main(int argc, char **argv)
{
    static unsigned char file[v_mpg_firmware_size + 1];
    FILE *f = argc == 2 ? fopen(argv[1], "rb") : NULL;
    if (!f)
        return 2;
    size_t size = fread(file, 1, sizeof file, f);
    fclose(f);
    if (size != v_mpg_firmware_size || memcmp(v_mpg_firmware, file, size) != 0) {
        printf("%s: embedded bytes differ\n", argv[1]);
        return 1;
    }
    return 0;
}
