/*
 * Exits 0 only if the firmware matches the file and ob_first() reads the same first byte.
 */
#include "embedsrc/firmware.h"
#include "same.h"

int ob_first(void);

int main(int argc, char **argv)
{
    return argc == 2 && same(v_mpg_firmware, v_mpg_firmware_length, argv[1]) && ob_first() == v_mpg_firmware[0] ? 0 : 1;
}
