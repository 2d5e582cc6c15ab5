// The responder that ships, over the hand-written index of site.c: every
// rule it follows, one row each, with the whole response written out.
#include "embedsrc/http.h"
#include "embedsrc/site.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

const std::string tag = "\"d6LBbcukRp9CmWNwA8mL4XIrARXK9ZLhXxaDuOE16T4\"";
const std::string gz_tag = "\"d6LBbcukRp9CmWNwA8mL4XIrARXK9ZLhXxaDuOE16T4-gzip\"";
const std::string html = "Content-Type: text/html; charset=utf-8\nContent-Length: 77\n";
const std::string plain = html + "ETag: " + tag + "\nVary: Accept-Encoding\n";
const std::string gzip = "Content-Type: text/html; charset=utf-8\nContent-Length: 68\n"
                         "Content-Encoding: gzip\nETag: " + gz_tag + "\nVary: Accept-Encoding\n";
const std::string not_modified = "ETag: " + tag + "\nVary: Accept-Encoding\n";
const std::string not_modified_gz = "ETag: " + gz_tag + "\nVary: Accept-Encoding\n";
const std::string text = "Content-Type: text/plain; charset=utf-8\n";
const std::string bad = text + "Content-Length: 12\n";
const std::string missing = text + "Content-Length: 10\n";
const std::string refused = "Allow: GET, HEAD\n" + text + "Content-Length: 19\n";

struct row {
    const char *what;
    std::string_view method, path;
    std::string if_none_match, accept_encoding;
    int status;
    std::string headers;
    const char *body; // an entry's name, "gz:" and its name for its gzip copy, or the text
};

const row rows[] = {
    // The entry, the top's and a folder's index.html.
    {"a file", "GET", "/index.html", "", "", 200, plain, "index.html"},
    {"the top", "GET", "/", "", "", 200, plain, "index.html"},
    {"a folder's index", "GET", "/docs/", "", "", 200,
     "Content-Type: text/html; charset=utf-8\nContent-Length: 12\nETag: \"docs\"\n"
     "Vary: Accept-Encoding\n",
     "docs/index.html"},
    {"a deep file", "GET", "/img/deep/x.png", "", "", 200,
     "Content-Type: image/png\nContent-Length: 5\nETag: \"x\"\nVary: Accept-Encoding\n",
     "img/deep/x.png"},
    {"an empty file", "GET", "/empty.txt", "", "", 200,
     text + "Content-Length: 0\nETag: \"empty\"\nVary: Accept-Encoding\n", "empty.txt"},
    {"a name that another extends", "GET", "/a.js", "", "", 200,
     "Content-Type: text/javascript; charset=utf-8\nContent-Length: 7\nETag: \"a-js\"\n"
     "Vary: Accept-Encoding\n",
     "a.js"},
    {"HEAD", "HEAD", "/index.html", "", "", 200, plain, ""},
    {"HEAD of the top", "HEAD", "/", "", "gzip", 200, gzip, ""},

    // Names that are not there.
    {"a folder without its slash", "GET", "/docs", "", "", 404, missing, "Not Found\n"},
    {"a folder without index.html", "GET", "/img/", "", "", 404, missing, "Not Found\n"},
    {"a file as a folder", "GET", "/style.css/", "", "", 404, missing, "Not Found\n"},
    {"a missing name", "GET", "/nothing", "", "", 404, missing, "Not Found\n"},
    {"an empty segment", "GET", "//index.html", "", "", 404, missing, "Not Found\n"},
    {"a name of dots", "GET", "/...", "", "", 404, missing, "Not Found\n"},
    {"a segment that starts with dots", "GET", "/img/..x", "", "", 404, missing, "Not Found\n"},
    {"percent-encoded, as it reached the server", "GET", "/index%2Ehtml", "", "", 404, missing,
     "Not Found\n"},
    {"HEAD of a missing name", "HEAD", "/nothing", "", "", 404, missing, ""},
    {"a missing name matched by *", "GET", "/nothing", "*", "", 404, missing, "Not Found\n"},

    // Paths refused.
    {"empty", "GET", "", "", "", 400, bad, "Bad Request\n"},
    {"relative", "GET", "index.html", "", "", 400, bad, "Bad Request\n"},
    {"a full URL", "GET", "http://h/index.html", "", "", 400, bad, "Bad Request\n"},
    {"..", "GET", "/../index.html", "", "", 400, bad, "Bad Request\n"},
    {".. inside", "GET", "/img/../index.html", "", "", 400, bad, "Bad Request\n"},
    {".. at the end", "GET", "/img/..", "", "", 400, bad, "Bad Request\n"},
    {".", "GET", "/./index.html", "", "", 400, bad, "Bad Request\n"},
    {". at the end", "GET", "/img/.", "", "", 400, bad, "Bad Request\n"},
    {"NUL", "GET", std::string_view("/index.html\0.png", 16), "", "", 400, bad, "Bad Request\n"},
    {"HEAD of a bad path", "HEAD", "/..", "", "", 400, bad, ""},

    // Methods refused, before the path is looked at.
    {"POST", "POST", "/index.html", "", "", 405, refused, "Method Not Allowed\n"},
    {"a method in lower case", "get", "/index.html", "", "", 405, refused, "Method Not Allowed\n"},
    {"OPTIONS *", "OPTIONS", "*", "", "", 405, refused, "Method Not Allowed\n"},
    {"an empty method", "", "/", "", "", 405, refused, "Method Not Allowed\n"},

    // Accept-Encoding.
    {"gzip", "GET", "/index.html", "", "gzip", 200, gzip, "gz:index.html"},
    {"a browser's", "GET", "/", "", "gzip, deflate, br, zstd", 200, gzip, "gz:index.html"},
    {"GZIP", "GET", "/", "", "GZIP", 200, gzip, "gz:index.html"},
    {"x-gzip", "GET", "/", "", "x-gzip", 200, gzip, "gz:index.html"},
    {"*", "GET", "/", "", "*", 200, gzip, "gz:index.html"},
    {"spaces and a weight", "GET", "/", "", " br ,\tgzip ; Q=1.000 ", 200, gzip, "gz:index.html"},
    {"gzip;q=0", "GET", "/", "", "gzip;q=0", 200, plain, "index.html"},
    {"gzip;q=0.", "GET", "/", "", "gzip;q=0.", 200, plain, "index.html"},
    {"gzip;q=0.000", "GET", "/", "", "gzip;q=0.000, *", 200, plain, "index.html"},
    {"*;q=0", "GET", "/", "", "*;q=0", 200, plain, "index.html"},
    {"gzip refused by *", "GET", "/", "", "br, *;q=0", 200, plain, "index.html"},
    {"gzip named though * refuses", "GET", "/", "", "*;q=0, gzip", 200, gzip, "gz:index.html"},
    {"gzip below no coding", "GET", "/", "", "gzip;q=0.5", 200, plain, "index.html"},
    {"gzip below identity", "GET", "/", "", "gzip;q=0.5, identity;q=0.6", 200, plain,
     "index.html"},
    {"gzip as glad as identity", "GET", "/", "", "gzip;q=0.5, identity;q=0.5", 200, gzip,
     "gz:index.html"},
    {"identity refused", "GET", "/", "", "identity;q=0, gzip;q=0.001", 200, gzip, "gz:index.html"},
    {"* weighted", "GET", "/", "", "*;q=0.5", 200, gzip, "gz:index.html"},
    {"a weight of a sign", "GET", "/", "", "gzip;q=0.9/, identity;q=0.5", 200, plain,
     "index.html"},
    {"* below identity", "GET", "/", "", "*;q=0.1, identity;q=0.5", 200, plain, "index.html"},
    {"other codings", "GET", "/", "", "deflate, br", 200, plain, "index.html"},
    {"gzip inside another name", "GET", "/", "", "gzipped, xgzip", 200, plain, "index.html"},
    {"a weight that does not parse", "GET", "/", "", "gzip;q=abc", 200, plain, "index.html"},
    {"a weight above 1", "GET", "/", "", "gzip;q=1.5", 200, plain, "index.html"},
    {"four decimals", "GET", "/", "", "gzip;q=0.1234", 200, plain, "index.html"},
    {"another parameter", "GET", "/", "", "gzip;level=9", 200, plain, "index.html"},
    {"no gzip copy", "GET", "/style.css", "", "gzip", 200,
     "Content-Type: text/css; charset=utf-8\nContent-Length: 19\nETag: \"style\"\n"
     "Vary: Accept-Encoding\n",
     "style.css"},

    // If-None-Match.
    {"its ETag", "GET", "/index.html", tag, "", 304, not_modified, ""},
    {"weak", "GET", "/", "W/" + tag, "", 304, not_modified, ""},
    {"in a list", "GET", "/", "\"a\", W/\"b\"," + tag, "", 304, not_modified, ""},
    {"after a tag holding a comma", "GET", "/", "\"a, b\" , " + tag, "", 304, not_modified, ""},
    {"*", "GET", "/", "*", "", 304, not_modified, ""},
    {"HEAD", "HEAD", "/", tag, "", 304, not_modified, ""},
    {"another tag", "GET", "/", "\"other\"", "", 200, plain, "index.html"},
    {"the tag without quotes", "GET", "/", tag.substr(1, tag.size() - 2), "", 200, plain,
     "index.html"},
    {"the tag unclosed", "GET", "/", tag.substr(0, tag.size() - 1), "", 200, plain,
     "index.html"},
    {"the tag after garbage", "GET", "/", "x " + tag, "", 200, plain, "index.html"},
    {"a longer tag", "GET", "/", tag + "x", "", 200, plain, "index.html"},
    {"the gzip copy's", "GET", "/", gz_tag, "gzip", 304, not_modified_gz, ""},
    {"the gzip copy's, weak", "GET", "/", "W/" + gz_tag, "gzip", 304, not_modified_gz, ""},
    {"the entry's, for the gzip copy", "GET", "/", tag, "gzip", 200, gzip, "gz:index.html"},
    {"the gzip copy's, for the entry", "GET", "/", gz_tag, "", 200, plain, "index.html"},
    {"* for the gzip copy", "GET", "/", "*", "gzip", 304, not_modified_gz, ""},
};

TEST(Http, Responds)
{
    for (const row &r : rows) {
        std::string inm(r.if_none_match), ae(r.accept_encoding);
        embedsrc::http::response res(test::site, {r.method, r.path, inm, ae});
        // The request's strings are gone: nothing of the response may point there.
        inm.assign(inm.size(), '#');
        ae.assign(ae.size(), '#');
        std::string headers;
        for (const auto &h : res.headers())
            headers += std::string(h.name) + ": " + std::string(h.value) + "\n";
        EXPECT_EQ(res.status(), r.status) << r.what;
        EXPECT_EQ(headers, r.headers) << r.what;
        std::string_view body = r.body, want = body;
        bool gz = body.substr(0, 3) == "gz:";
        auto e = test::site.find(gz ? body.substr(3) : body);
        if (e)
            want = gz ? e->gzip() : e->view();
        EXPECT_EQ(res.body(), want) << r.what;
        // The bundle's own bytes, not a copy.
        if (e && !want.empty())
            EXPECT_EQ(res.body().data(), want.data()) << r.what;
    }
}

TEST(Http, NamesItsStatusAndFindsItsHeaders)
{
    struct {
        const char *method, *path;
        std::string_view reason;
    } cases[] = {{"GET", "/", "OK"},
                 {"GET", "/nothing", "Not Found"},
                 {"GET", "..", "Bad Request"},
                 {"PUT", "/", "Method Not Allowed"}};
    for (const auto &c : cases)
        EXPECT_EQ(embedsrc::http::response(test::site, {c.method, c.path, "", ""}).reason(),
                  c.reason);
    embedsrc::http::response ok(test::site, {"GET", "/", tag, ""});
    EXPECT_EQ(ok.reason(), "Not Modified");
    embedsrc::http::response gz(test::site, {"GET", "/", "", "gzip"});
    EXPECT_EQ(gz.header("etag"), gz_tag);
    EXPECT_EQ(gz.header("CONTENT-ENCODING"), "gzip");
    EXPECT_EQ(gz.header("Content-Length"), "68");
    EXPECT_EQ(gz.header("Allow"), "");
    EXPECT_EQ(gz.header("Content-Lengt"), "");
}

}
