// Writes its embedded logo to standard output.
#include "embedsrc/logo.h"

#include <cstdio>

int main()
{
    size_t size = size_t(v_mpg_logo_length) - 1; // without the literal's zero
    return std::fwrite(v_mpg_logo, 1, size, stdout) == size ? 0 : 1;
}
