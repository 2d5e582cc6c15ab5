/* A library's own logo, as its code reads it through the header. */
#include LOGO_H

__attribute__((visibility("default"))) const char *NAME(void)
{
    return (const char *)v_mpg_logo;
}
