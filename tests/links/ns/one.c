/*
 * Prints size and bytes of the logo in one, through its C names.
 */
#include "embedsrc/one_logo.h"

#include <stdio.h>

void one_show(void)
{
    printf("one %d %.*s\n", (int)v_mpg_one_logo_size, (int)v_mpg_one_logo_size,
           (const char *)v_mpg_one_logo);
}
