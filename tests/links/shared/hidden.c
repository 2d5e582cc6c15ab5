/* A program that hides what it declares, as some projects do around
   every include. */
#pragma GCC visibility push(hidden)
#include "embedsrc/logo.h"
#pragma GCC visibility pop

#include <stdio.h>

int main(void)
{
    printf("%d %.*s", (int)v_mpg_logo_size, (int)v_mpg_logo_size, (const char *)v_mpg_logo);
    return 0;
}
