/* A bundle served on cpp-httplib (0.11 or later) in one call:

       httplib::Server server;
       embedsrc::httplib::serve(server, ui::site);
       server.listen("127.0.0.1", 8080);

   every request answered by the responder of embedsrc/http.h. C++17.
   Needs zlib (-lz) for files stored compressed only, through
   embedsrc/inflate.h. */
#ifndef EMBEDSRC_HTTPLIB_H
#define EMBEDSRC_HTTPLIB_H
#include "embedsrc/http.h"
#include "embedsrc/inflate.h"

#include <httplib.h>

#include <memory>
#include <string>
#include <thread>

namespace embedsrc {
namespace httplib {

/* The responder's answer to req, into res: for a handler of your own,
   such as one that serves the bundle beside other routes. */
inline void answer(const ::embedsrc::bundle::files &site, const ::embedsrc::http::options &o,
                   const ::httplib::Request &req, ::httplib::Response &res)
{
    // httplib has parsed Range and would apply it to the content
    // provider, unchecked, past the body's end; the responder has applied
    // it already, to the representation it chose, within its bounds. The
    // request is httplib's own, not const.
    const_cast<::httplib::Request &>(req).ranges.clear();
    ::embedsrc::http::response r(
        site,
        {req.method, req.path, req.get_header_value("If-None-Match"),
         req.get_header_value("Accept-Encoding"), req.get_header_value("Range"),
         req.get_header_value("If-Range"), req.get_header_value("Accept")},
        o);
    res.status = r.status();
    // A content provider writes Content-Type and Content-Length itself
    // and, unlike a body set as a string, is never compressed again.
    bool provided = r.size() > 0;
    for (const auto &h : r.headers()) {
        if (!provided || (h.name != "Content-Type" && h.name != "Content-Length"))
            res.set_header(std::string(h.name), std::string(h.value));
    }
    if (!provided)
        return;
    std::string type(r.header("Content-Type"));
    if (!r.inflate()) {
        ::std::string_view body = r.body();
        res.set_content_provider(body.size(), type,
                                 [body](size_t offset, size_t length, ::httplib::DataSink &sink) {
                                     if (offset > body.size() || length > body.size() - offset)
                                         return false;
                                     return sink.write(body.data() + offset, length);
                                 });
        return;
    }
    // The provider is copied: the stream is shared, and ended with the
    // last copy (as is one that failed to begin).
    std::shared_ptr<::embedsrc_inflate> stream(new ::embedsrc_inflate, [](::embedsrc_inflate *s) {
        ::embedsrc_inflate_end(s);
        delete s;
    });
    if (!::embedsrc_inflate_begin(stream.get(), &r.c())) {
        res.status = 500;
        res.headers.clear();
        return;
    }
    res.set_content_provider(r.size(), type,
                             [stream](size_t, size_t length, ::httplib::DataSink &sink) {
                                 unsigned char buf[16384];
                                 long n = ::embedsrc_inflate_read(
                                     stream.get(), buf, length < sizeof buf ? length : sizeof buf);
                                 return n > 0 && sink.write(reinterpret_cast<const char *>(buf),
                                                            static_cast<size_t>(n));
                             });
}

/* Serves site on server, under o.prefix if one is given: every method on
   every path, so call it after adding your own routes. site and the text
   of o.prefix must outlive the server. It also sets what the server
   needs to serve files well:
   - TCP_NODELAY, so that the header and the body, written apart, leave
     at once instead of waiting for the client's delayed ACK (about 40 ms
     a response);
   - 1,000 requests on a kept-alive connection instead of 5, and a thread
     for each of 64 connections or 8 a core (each kept-alive connection
     holds a thread of the pool until it closes, and a new one waits for a
     free thread);
   - its post-routing handler, which takes off the Content-Length: 0 that
     httplib gives a 304 and the Accept-Ranges that it adds to HEAD alone.
   httplib answers itself, before any handler, a Range that does not
   parse as bytes (416, no body) and methods it does not know (400). */
inline void serve(::httplib::Server &server, const ::embedsrc::bundle::files &site,
                  const ::embedsrc::http::options &o = {})
{
    server.set_tcp_nodelay(true);
    server.set_keep_alive_max_count(1000);
    server.new_task_queue = [] {
        unsigned cores = ::std::thread::hardware_concurrency();
        return new ::httplib::ThreadPool(cores * 8 > 64 ? cores * 8 : 64);
    };
    server.set_post_routing_handler([](const ::httplib::Request &req, ::httplib::Response &res) {
        if (res.status == 304)
            res.headers.erase("Content-Length");
        if (req.method == "HEAD" && res.status != 200 && res.status != 206)
            res.headers.erase("Accept-Ranges");
    });
    auto handler = [&site, o](const ::httplib::Request &req, ::httplib::Response &res) {
        answer(site, o, req, res);
    };
    // Get takes HEAD too; the responder refuses the others with 405.
    server.Get(".*", handler);
    server.Post(".*", handler);
    server.Put(".*", handler);
    server.Patch(".*", handler);
    server.Delete(".*", handler);
    server.Options(".*", handler);
}

}
}
#endif
