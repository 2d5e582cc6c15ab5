// Serves the files of site/ from inside the binary, on 127.0.0.1 at the
// port given until killed; port 0 takes a free one. Prints the address
// once it listens.
#include "embedsrc/http.h"
#include "embedsrc/ui_site.h"

#include <httplib.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// The responder's answer, sent by httplib. A body goes out through a
// content provider, which writes Content-Type and Content-Length itself
// and, unlike a body set as a string, is never compressed again.
static void answer(const httplib::Request &req, httplib::Response &res)
{
    embedsrc::http::response r(ui::site, {req.method, req.path, req.get_header_value("If-None-Match"),
                                          req.get_header_value("Accept-Encoding")});
    std::string_view body = r.body();
    res.status = r.status();
    for (const auto &h : r.headers()) {
        if (body.empty() || (h.name != "Content-Type" && h.name != "Content-Length"))
            res.set_header(std::string(h.name), std::string(h.value));
    }
    if (!body.empty())
        res.set_content_provider(body.size(), std::string(r.header("Content-Type")),
                                 [body](size_t offset, size_t length, httplib::DataSink &sink) {
                                     return sink.write(body.data() + offset, length);
                                 });
}

int main(int argc, char **argv)
{
    char *end = nullptr;
    long port = argc == 2 ? std::strtol(argv[1], &end, 10) : -1;
    if (argc != 2 || end == argv[1] || *end != '\0' || port < 0 || port > 65535) {
        std::fprintf(stderr, "usage: web PORT\n");
        return 2;
    }
    httplib::Server server;
    // Get takes HEAD too; the responder refuses the others with 405.
    server.Get(".*", answer);
    server.Post(".*", answer);
    server.Put(".*", answer);
    server.Patch(".*", answer);
    server.Delete(".*", answer);
    server.Options(".*", answer);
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
