// The listing of show.c, through the C++ object.
#include "embedsrc/web_ui.h"

#include <cstdio>

int main()
{
    for (auto e : web::ui)
        std::printf("%.*s %zu %.*s %.*s %zu\n", int(e.name().size()), e.name().data(), e.size(),
                    int(e.type().size()), e.type().data(), int(e.etag().size()),
                    e.etag().data(), e.gzip().size());
    return std::fflush(stdout) != 0;
}
