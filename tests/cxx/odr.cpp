// One program over two libraries that embed under namespaces of their own:
// each object is one object in every translation unit and library, and
// none of them takes the plain C name it is called by.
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
    bad |= one_a() != &one::icon || one_b() != &one::icon;
    bad |= two_a() != &no::badge || two_b() != &embedsrc::help;
    bad |= one_find("guide.txt") != one::web::docs.find("guide.txt")->size();
    bad |= two_find("guide.txt") != embedsrc::help.find("guide.txt")->size();
    bad |= one_find("guide.txt") == 0 || one::icon.size() != v_mpg_one_icon_size;
    bad |= no::badge.view().size() != v_mpg_no_badge_size || icon() + badge != 3;
    if (bad)
        std::printf("FAIL: an object differs between translation units or libraries\n");
    return bad;
}
