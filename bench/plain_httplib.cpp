// A plain cpp-httplib server for the web figures: every GET answered with
// a fixed body of the size given, set up as embedsrc/httplib.h sets up a
// server (TCP_NODELAY, 1,000 requests a connection, the same pool) and
// sent as it sends a body, so that the two differ by the responder alone.
//
//   plain_httplib SIZE       (prints its address, on a free port)
#include <httplib.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    static std::string body(std::strtoul(argv[1], nullptr, 10), 'x');
    httplib::Server server;
    server.set_tcp_nodelay(true);
    server.set_keep_alive_max_count(1000);
    server.new_task_queue = [] {
        unsigned cores = std::thread::hardware_concurrency();
        return new httplib::ThreadPool(cores * 8 > 64 ? cores * 8 : 64);
    };
    server.Get(".*", [](const httplib::Request &, httplib::Response &res) {
        res.set_content_provider(body.size(), "text/plain",
                                 [](size_t offset, size_t length, httplib::DataSink &sink) {
                                     return sink.write(body.data() + offset, length);
                                 });
    });
    int port = server.bind_to_any_port("127.0.0.1");
    if (port < 0 || std::printf("http://127.0.0.1:%d/\n", port) < 0 || std::fflush(stdout) != 0)
        return 1;
    return server.listen_after_bind() ? 0 : 1;
}
