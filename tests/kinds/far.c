/*
 * Checks the embedded data against the file on the command line, exiting 0 on a match.
 */
#include "embedsrc/near.h"
#include "same.h"

int main(int argc, char **argv)
{
    return argc == 2 && same(v_mpg_near, v_mpg_near_length, argv[1]) ? 0 : 1;
}
