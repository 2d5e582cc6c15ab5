// The library's header from C++.
#include "embedsrc/logo.h"
#include "same.h"

int main(int argc, char **argv)
{
    return argc == 2 && same(v_mpg_logo, v_mpg_logo_length, argv[1]) ? 0 : 1;
}
