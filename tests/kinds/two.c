/*
 * The counterpart of one(): both must return the same byte of the shared data.
 */
#include "embedsrc/common.h"

int two(void);

int two(void)
{
    return v_mpg_common[1];
}
