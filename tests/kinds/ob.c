/*
 * Hands out the embedded firmware's first byte, which uses_ob.c compares with its own reading.
 */
#include "embedsrc/firmware.h"

int ob_first(void);

int ob_first(void)
{
    return v_mpg_firmware[0];
}
