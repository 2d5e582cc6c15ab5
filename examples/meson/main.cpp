// Lists what it carries: the logo's size, then each file of site/ with its
// size. Given a name, writes that file's bytes instead, or fails.
#include "embedsrc/logo.h"
#include "embedsrc/site.h"

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc == 2) {
        auto file = embedsrc::site.find(argv[1]);
        if (!file) {
            std::fprintf(stderr, "%s: no such file\n", argv[1]);
            return 1;
        }
        return std::fwrite(file->data(), 1, file->size(), stdout) != file->size() ||
               std::fflush(stdout) != 0;
    }
    static_assert(embedsrc::logo.size() == v_mpg_logo_size, "the size is a constant");
    std::printf("logo %zu\n", embedsrc::logo.size());
    for (const auto &entry : embedsrc::site)
        std::printf("%.*s %zu\n", static_cast<int>(entry.name().size()), entry.name().data(),
                    entry.size());
    return std::fflush(stdout) != 0;
}
