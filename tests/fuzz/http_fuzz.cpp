// Fuzzes the responder over the single-page app's bundle of spa.c (copies
// of both codings, a file stored compressed only, a FALLBACK entry, a
// 15-byte file): whatever the request, the body is a slice of the one
// representation whose tag it sends, or a reason of an error, never a byte
// outside them; Content-Length is the body's length, Content-Range its
// place; every value ends in a zero; a copy answers as the original.
//
// Input: one byte of flags (HEAD or GET or the method given, a prefix,
// names in lower case), then the fields split at each byte 0xff: method,
// path, If-None-Match, Accept-Encoding, Range, If-Range, Accept.
#include "embedsrc/http.h"
#include "../spa.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

std::string number(size_t n)
{
    return std::to_string(n);
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p, size_t size)
{
    if (size < 1)
        return -1;
    std::string_view in(reinterpret_cast<const char *>(p + 1), size - 1), part[7];
    for (auto &f : part) {
        size_t at = in.find('\xff');
        f = in.substr(0, at);
        in.remove_prefix(at == std::string_view::npos ? in.size() : at + 1);
    }
    // Fields in buffers of their own size, so that a read past one is seen.
    std::string field[7];
    for (int i = 0; i < 7; i++)
        field[i] = std::string(part[i]);
    if (p[0] & 1)
        field[0] = p[0] & 2 ? "HEAD" : "GET";
    embedsrc::http::options o;
    o.prefix = p[0] & 4 ? std::string_view("/ui") : std::string_view();
    o.lower = (p[0] & 8) != 0;
    embedsrc::http::response r(spa, {field[0], field[1], field[2], field[3], field[4], field[5],
                                     field[6]},
                               o);
    embedsrc::http::response copy = r;
    bool head = field[0] == "HEAD";
    for (auto &f : field)
        f.assign(f.size(), '#');

    check(r.headers().size() <= 8);
    for (const auto &h : r.headers()) {
        check(h.name.data()[h.name.size()] == '\0' && h.value.data()[h.value.size()] == '\0');
        check(copy.header(h.name) == r.header(h.name));
    }
    check(copy.status() == r.status() && copy.body() == r.body() && copy.size() == r.size());
    std::string_view body = r.body();
    if (r.status() == 304) {
        check(r.header("Content-Length").empty() && r.size() == 0);
    } else {
        check(r.header("Content-Length") == number(r.length()));
        check(head ? r.size() == 0 : r.size() == r.length());
    }
    check(body.size() == (r.inflate() ? 0 : r.size()));
    if (auto e = r.entry()) {
        std::string_view reps[] = {e->view(), e->gzip(), e->br()};
        int coding = r.c().coding;
        check(coding >= 0 && coding <= 2);
        size_t whole = coding == 0 ? e->size() : reps[coding].size();
        check(r.offset() <= whole && r.size() <= whole - r.offset());
        if (!body.empty()) {
            check(body.data() == reps[coding].data() + r.offset());
            check(r.offset() + body.size() <= reps[coding].size());
        }
        if (r.inflate())
            check(coding == 0 && e->data() == nullptr && body.empty());
        if (r.status() == 206)
            check(r.header("Content-Range") == "bytes " + number(r.offset()) + "-" +
                                                   number(r.offset() + r.size() - 1) + "/" +
                                                   number(whole));
        else if (r.status() == 200)
            check(r.offset() == 0 && r.length() == whole);
        else
            check(r.status() == 304);
    } else {
        check(r.status() == 400 || r.status() == 404 || r.status() == 405 || r.status() == 416);
        check(body.empty() || body == std::string(r.reason()) + "\n");
    }
    return 0;
}
