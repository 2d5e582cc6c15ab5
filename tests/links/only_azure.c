/*
 * Prints the logo size this program sees, then what azure_show() sees, for comparison.
 */
#include "embedsrc/logo.h"

#include <stdio.h>

void azure_show(void);

int main(void)
{
    printf("sees %d\n", (int)v_mpg_logo_size);
    azure_show();
    return 0;
}
