/*
 * Hands out the logo's first byte, which uses_st.c compares with its own reading.
 */
#include "embedsrc/logo.h"

int st_first(void);

int st_first(void)
{
    return v_mpg_logo[0];
}
