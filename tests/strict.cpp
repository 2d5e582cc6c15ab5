// The shipped headers of bundle.h, http.h and the adapter for cpp-httplib
// under strict warnings, built once for each standard from C++17; the
// concepts of <ranges> from C++20.
#include "embedsrc/http.h"
#include "embedsrc/site.h"
#if __has_include(<httplib.h>) && __has_include(<zlib.h>)
#include "embedsrc/httplib.h"
#endif

#include <cstddef>
#if __cplusplus >= 202002L
#include <ranges>
// Compiles iteration, lookups and the responder against test::site, with the iterator concepts
// checked from C++20. strict_use adds up what the calls return, so that the templates and inline
// code are used and no result is dropped; the sum itself means nothing.
static_assert(std::forward_iterator<embedsrc::bundle::iterator> &&
                  std::forward_iterator<embedsrc::bundle::child_iterator> &&
                  std::ranges::forward_range<embedsrc::bundle::files> &&
                  std::ranges::forward_range<embedsrc::bundle::range> &&
                  std::ranges::forward_range<embedsrc::bundle::children>,
              "a bundle, its ranges and its listings work with the algorithms of <ranges>");
#endif

// Declared ahead of its definition, as a function with external linkage would otherwise trip
// -Wmissing-declarations.
std::size_t strict_use();

std::size_t strict_use()
{
    std::size_t n = 0;
    for (auto e : test::site)
        n += e.size() + e.type().size() + e.etag().size() + e.gzip().size();
    for (auto c : test::site.list("img"))
        n += c.name().size() + c.path().size() + (c.is_folder() ? 1u : 0u) + (c.file() ? 1u : 0u);
    n += test::site.under("img/").size();
    // The lookup can find nothing, so the view is read only inside the test.
    if (auto f = test::site.find("img", "logo.png"))
        n += f->view().size();
    embedsrc::http::response r(test::site, {"GET", "/", "", "gzip"});
    for (const auto &h : r.headers())
        n += h.name.size() + h.value.size();
    // The explicit cast keeps -Wsign-conversion quiet.
    return n + r.body().size() + r.reason().size() + static_cast<std::size_t>(r.status());
}
