// The responder's cost per request, over the single-page app's bundle of
// tests/spa.c: a browser's first fetch of the page (brotli), its
// revalidation (304), a range of a file, a client-side route (FALLBACK), a
// missing script (404), from C++ and from C.
#include "embedsrc/http.h"
#include "../tests/spa.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

const char *browser = "gzip, deflate, br, zstd";
const char *page = "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";

void ask(benchmark::State &state, embedsrc::http::request req)
{
    for (auto _ : state) {
        embedsrc::http::response r(spa, req);
        benchmark::DoNotOptimize(r);
    }
}

void page_br(benchmark::State &s) { ask(s, {"GET", "/", "", browser, "", "", page}); }
void revalidate(benchmark::State &s) { ask(s, {"GET", "/", "\"index-br\"", browser, "", "", page}); }
void range(benchmark::State &s) { ask(s, {"GET", "/assets/index-BE-B65-n.js", "", "", "bytes=2-9"}); }
void route(benchmark::State &s) { ask(s, {"GET", "/users/42", "", browser, "", "", page}); }
void missing(benchmark::State &s) { ask(s, {"GET", "/assets/index-old.js", "", browser, "", "", "*/*"}); }

void text(embedsrc_text &t, const char *s)
{
    t.data = s;
    t.size = std::strlen(s);
}

void page_br_c(benchmark::State &state)
{
    embedsrc_bundle b = spa.c();
    embedsrc_http_request req = {};
    text(req.method, "GET");
    text(req.path, "/");
    text(req.accept_encoding, browser);
    text(req.accept, page);
    for (auto _ : state) {
        embedsrc_http_response r;
        embedsrc_http_respond(&r, &b, &req, nullptr);
        benchmark::DoNotOptimize(r);
    }
}

BENCHMARK(page_br);
BENCHMARK(page_br_c);
BENCHMARK(revalidate);
BENCHMARK(range);
BENCHMARK(route);
BENCHMARK(missing);

}
