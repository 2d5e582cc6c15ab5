/*
 * Prints the logo's size and text as this source file sees them, marked azure.
 */
#include "embedsrc/logo.h"

#include <stdio.h>

void azure_show(void)
{
    printf("azure %d %.*s\n", (int)v_mpg_logo_size, (int)v_mpg_logo_size, (const char *)v_mpg_logo);
}
