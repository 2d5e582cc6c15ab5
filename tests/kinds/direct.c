/*
 * Succeeds only if the embedded bytes equal the file given as sole argument.
 */
#include "embedsrc/big.h"
#include "same.h"

int main(int argc, char **argv)
{
    return argc == 2 && same(v_mpg_big, v_mpg_big_length, argv[1]) ? 0 : 1;
}
