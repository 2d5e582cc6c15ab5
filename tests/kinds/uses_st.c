/*
 * Exits 0 only if the logo matches the file and st_first() reads the same first byte.
 */
#include "embedsrc/logo.h"
#include "same.h"

int st_first(void);

int main(int argc, char **argv)
{
    return argc == 2 && same(v_mpg_logo, v_mpg_logo_length, argv[1]) && st_first() == v_mpg_logo[0] ? 0 : 1;
}
