/* Every header as C99 under strict warnings. */
#include "embedsrc/2x.h"
#include "embedsrc/all.h"
#include "embedsrc/class.h"
#include "embedsrc/app_embedsrc_dots.h"
#include "embedsrc/app_std_late.h"
#include "embedsrc/logo.h"
#include "embedsrc/app_text_notes.h"
#include "embedsrc/odd.h"
#include "embedsrc/web_assets_pub.h"

/* A prototype before the definition keeps warnings about undeclared external functions quiet. */
size_t strict_sizes(void);

size_t strict_sizes(void)
{
    /* The find result is compared with 0, so it adds 1 or 0, never a pointer. */
    return v_mpg_logo_size + v_mpg_app_std_late_size + v_mpg_all_count + (v_mpg_web_assets_pub_find("x") != 0);
}
