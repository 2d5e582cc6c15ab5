/* The library's own view of its data, for the program to compare. */
#include "embedsrc/shared.h"

__attribute__((visibility("default"))) const unsigned char *lib_shared(void)
{
    return v_mpg_shared;
}
