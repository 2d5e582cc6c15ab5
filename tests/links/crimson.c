/*
 * Prints the logo's size and text as this source file sees them, marked crimson.
 */
#include "embedsrc/logo.h"

#include <stdio.h>

void crimson_show(void)
{
    printf("crimson %d %.*s\n", (int)v_mpg_logo_size, (int)v_mpg_logo_size, (const char *)v_mpg_logo);
}
