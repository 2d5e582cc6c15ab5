// Every header under strict warnings, built once for each standard: C++11
// and C++14 see the C part alone.
#include "embedsrc/2x.h"
#include "embedsrc/all.h"
#include "embedsrc/class.h"
#include "embedsrc/app_embedsrc_dots.h"
#include "embedsrc/app_std_late.h"
#include "embedsrc/logo.h"
#include "embedsrc/app_text_notes.h"
#include "embedsrc/odd.h"
#include "embedsrc/web_assets_pub.h"

#include <cstddef>

std::size_t strict_sizes();

std::size_t strict_sizes()
{
    // These names come from the C part, so this sum compiles under every standard.
    std::size_t n = v_mpg_logo_size + v_mpg_app_std_late_size + v_mpg_all_count;
#if __cplusplus >= 201703L
    for (unsigned char c : embedsrc::logo)
        n += c;
    for (const auto &e : web::assets::pub.under("static/img/"))
        n += e.size() + e.name().size();
    // The result tests false for an absent name, so it is dereferenced only inside the if.
    if (auto f = embedsrc::all.find("index.html"))
        n += f->view().size();
    // Here std and embedsrc are namespaces nested in app; full qualification keeps them apart from
    // the global ones.
    n += app::text::notes.view().size() + app::std::late.size() + app::embedsrc::dots.size();
#endif
#if __cplusplus >= 202002L
    // span() is used only from C++20 on, where the standard library has std::span.
    n += embedsrc::logo.span().size() + app::std::late.span().size();
#endif
    return n;
}
