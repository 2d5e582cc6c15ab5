/*
 * Prints the logo size this program sees, then what crimson_show() sees, for comparison.
 */
#include "embedsrc/logo.h"

#include <stdio.h>

void crimson_show(void);

int main(void)
{
    printf("sees %d\n", (int)v_mpg_logo_size);
    crimson_show();
    return 0;
}
