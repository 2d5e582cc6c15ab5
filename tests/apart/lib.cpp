// What one library reads of what it embeds: its logo through the C++
// object, and its page at / through the responder.
#include "embedsrc/http.h"
#include "embedsrc/logo.h"
#include "embedsrc/site.h"

#include <cstddef>

#define JOIN(a, b) a##b
#define NAME(lib) JOIN(lib, _read)

extern "C" __attribute__((visibility("default"))) void NAME(LIB)(const char **logo,
                                                                size_t *logo_size,
                                                                const char **page,
                                                                size_t *page_size);

extern "C" void NAME(LIB)(const char **logo, size_t *logo_size, const char **page,
                          size_t *page_size)
{
    *logo = embedsrc::logo.view().data();
    *logo_size = embedsrc::logo.view().size();
    embedsrc::http::response r(embedsrc::site, {"GET", "/", "", ""});
    *page = r.body().data();
    *page_size = r.body().size();
}
