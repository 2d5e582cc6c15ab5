// One program over two libraries that embed under namespaces of their own:
// each object reads the same bytes in every translation unit and library
// (each unit has an object of its own, of internal linkage), and none of
// them takes the plain C name it is called by.
#include "embedsrc/no_badge.h"
#include "embedsrc/one_web_docs.h"
#include "embedsrc/help.h"
#include "embedsrc/one_icon.h"
#include "libs.h"

#include <cstdio>

// C names that the objects would take, were they inside extern "C".
extern "C" int icon(void);
extern "C" int icon(void) { return 1; }
extern "C" const int badge = 2;

int main()
{
    int bad = 0;
    bad |= one_a() != one::icon.data() || one_b() != v_mpg_one_icon;
    bad |= two_a() != v_mpg_no_badge || two_b() != embedsrc::help.begin()->data();
    bad |= one_find("guide.txt") != one::web::docs.find("guide.txt")->size();
    bad |= two_find("guide.txt") != embedsrc::help.find("guide.txt")->size();
    bad |= one_find("guide.txt") == 0 || one::icon.size() != v_mpg_one_icon_size;
    bad |= no::badge.view().size() != v_mpg_no_badge_size || icon() + badge != 3;
    if (bad)
        std::printf("FAIL: an object differs between translation units or libraries\n");
    return bad;
}
