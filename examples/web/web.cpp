// Serves the files of site/ from inside the binary, on 127.0.0.1 at the
// port given until killed; port 0 takes a free one. Prints the address
// once it listens.
#include "embedsrc/httplib.h"
#include "embedsrc/ui_site.h"

#include <httplib.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    char *end = nullptr;
    long port = argc == 2 ? std::strtol(argv[1], &end, 10) : -1;
    if (argc != 2 || end == argv[1] || *end != '\0' || port < 0 || port > 65535) {
        std::fprintf(stderr, "usage: web PORT\n");
        return 2;
    }
    httplib::Server server;
    embedsrc::httplib::serve(server, ui::site);
    int bound = port == 0 ? server.bind_to_any_port("127.0.0.1")
                          : server.bind_to_port("127.0.0.1", static_cast<int>(port)) ? static_cast<int>(port) : -1;
    if (bound < 0) {
        std::fprintf(stderr, "web: cannot listen on 127.0.0.1:%ld\n", port);
        return 1;
    }
    std::printf("http://127.0.0.1:%d/\n", bound);
    if (std::fflush(stdout) != 0)
        return 1;
    return server.listen_after_bind() ? 0 : 1;
}
