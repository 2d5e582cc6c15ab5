// The listing of show.c, through the C++ object, and with -f the
// fallback's name and with -c and a name its Cache-Control value.
#include "embedsrc/web_ui.h"

#include <cstdio>
#include <cstring>
#include <string_view>

static int put(std::string_view s)
{
    return std::fwrite(s.data(), 1, s.size(), stdout) != s.size() || std::fflush(stdout) != 0;
}

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], "-f") == 0)
        return put(web::ui.fallback() ? web::ui.fallback()->name() : "none");
    if (argc == 3 && std::strcmp(argv[1], "-c") == 0) {
        auto e = web::ui.find(argv[2]);
        return !e || put(e->cache());
    }
    for (auto e : web::ui)
        std::printf("%.*s %zu %.*s %.*s %zu %zu %s\n", int(e.name().size()), e.name().data(),
                    e.size(), int(e.type().size()), e.type().data(), int(e.etag().size()),
                    e.etag().data(), e.gzip().size(), e.br().size(), e.data() ? "bytes" : "only");
    return std::fflush(stdout) != 0;
}
