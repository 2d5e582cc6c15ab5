/*
 * Prints size and bytes of the logo in app_two, through its C names.
 */
#include "embedsrc/app_two_logo.h"

#include <stdio.h>

void two_show(void)
{
    printf("two %d %.*s\n", (int)v_mpg_app_two_logo_size, (int)v_mpg_app_two_logo_size,
           (const char *)v_mpg_app_two_logo);
}
