/*
 * Returns the embedded size as this separate translation unit sees it.
 */
#include "embedsrc/sized.h"

int assets_sized(void);

int assets_sized(void)
{
    return v_mpg_sized_size;
}
