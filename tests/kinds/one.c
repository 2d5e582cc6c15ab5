/*
 * Returns the shared data's second byte, as two() does from another source file.
 */
#include "embedsrc/common.h"

int one(void);

int one(void)
{
    return v_mpg_common[1];
}
