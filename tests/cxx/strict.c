/* Every header as C99 under strict warnings. */
#include "embedsrc/2x.h"
#include "embedsrc/all.h"
#include "embedsrc/class.h"
#include "embedsrc/dots.h"
#include "embedsrc/late.h"
#include "embedsrc/logo.h"
#include "embedsrc/notes.h"
#include "embedsrc/odd.h"
#include "embedsrc/pub.h"

size_t strict_sizes(void);

size_t strict_sizes(void)
{
    return v_mpg_logo_size + v_mpg_late_size + v_mpg_all_count + (v_mpg_pub_find("x") != 0);
}
