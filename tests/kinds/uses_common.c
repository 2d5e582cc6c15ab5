/*
 * Exits 0 only if the data matches the file and one() and two() agree.
 */
#include "embedsrc/common.h"
#include "same.h"

int one(void);
int two(void);

int main(int argc, char **argv)
{
    return argc == 2 && same(v_mpg_common, v_mpg_common_length, argv[1]) && one() == two() ? 0 : 1;
}
