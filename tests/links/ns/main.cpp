/*
 * Prints two namespaced logos through their C++ objects, then their C lengths, and then lets the
 * three C functions print what they see, in a fixed order.
 */
#include "embedsrc/app_two_logo.h"
#include "embedsrc/one_logo.h"

#include <cstdio>

extern "C" void one_show(void);
extern "C" void two_show(void);
extern "C" void plain_show(void);

int main()
{
    std::printf("%.*s%.*s", static_cast<int>(one::logo.size()), one::logo.view().data(),
                static_cast<int>(app::two::logo.size()), app::two::logo.view().data());
    std::printf("%d %d\n", v_mpg_one_logo_length, v_mpg_app_two_logo_length);
    one_show();
    two_show();
    plain_show();
    return 0;
}
