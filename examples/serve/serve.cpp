// Answers a request for a path as a web server would: the file of that
// name, a listing of a folder's files at any depth for a path that ends
// in /, or 404.
#include "embedsrc/web_site.h"

#include <cstdio>
#include <string_view>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: serve /static/<path>\n");
        return 2;
    }
    std::string_view path = argv[1];
    if (path.substr(0, 1) == "/")
        path.remove_prefix(1);

    if (auto file = web::site.find(path))
        return std::fwrite(file->data(), 1, file->size(), stdout) != file->size() ||
               std::fflush(stdout) != 0;

    auto folder = web::site.under(path);
    if (folder.empty() || (!path.empty() && path.back() != '/')) {
        std::printf("404 Not Found\n");
        return 1;
    }
    for (const auto &entry : folder)
        std::printf("/%.*s (%zu bytes)\n", static_cast<int>(entry.name().size()),
                    entry.name().data(), entry.size());
    return std::fflush(stdout) != 0;
}
