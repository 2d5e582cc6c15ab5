// The size as a C++ constant; prints it, for the test to compare.
#include "embedsrc/sized.h"

#include <array>
#include <cstddef>
#include <cstdio>

constexpr std::size_t size = v_mpg_sized_size;
static_assert(sizeof v_mpg_sized == size + 1, "the bound is the size plus one");

int main()
{
    std::array<unsigned char, size + 1> copy{};
    for (std::size_t i = 0; i < copy.size(); i++)
        copy[i] = v_mpg_sized[i];
    std::printf("%zu\n", size);
    return copy[size] == 0 && v_mpg_sized_length == int(size + 1) ? 0 : 1;
}
