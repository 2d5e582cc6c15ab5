// The responder that ships, over the hand-written indexes of site.c and
// spa.c: every rule it follows, one row each, with the whole response
// written out.
#include "embedsrc/http.h"
#include "spa.h"
#include "embedsrc/site.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

// The strings from here down to the tables are built at start-up in the order they are written,
// and later ones are made from earlier ones. One moved below a string or table that uses it would
// be read before it is constructed.
const std::string tag = "\"d6LBbcukRp9CmWNwA8mL4XIrARXK9ZLhXxaDuOE16T4\"";
// The entry's tag with -gzip before the closing quote. The copies need tags of their own: a client
// that holds the gzip bytes must not get a 304 that stands for the plain ones, and the
// If-None-Match rows cross the two to show it.
const std::string gz_tag = "\"d6LBbcukRp9CmWNwA8mL4XIrARXK9ZLhXxaDuOE16T4-gzip\"";
// Type and length of index.html sent as it is. The gzip answer cannot start from this string,
// since its length is 68 and Content-Encoding has to come right after the length.
const std::string html = "Content-Type: text/html; charset=utf-8\nContent-Length: 77\n";
// What 200 and 304 send after the tag.
const std::string after = "Vary: Accept-Encoding\nCache-Control: no-cache\n";
// The tests compare all headers as one string, so the order here is part of what is tested: type,
// length, ranges, tag, then what after holds. A header added to the responder or moved in it
// changes each string that spells out that part.
const std::string plain = html + "Accept-Ranges: bytes\nETag: " + tag + "\n" + after;
// Content-Length is that of the compressed bytes, 68, not the 77 of the file they inflate to.
const std::string gzip = "Content-Type: text/html; charset=utf-8\nContent-Length: 68\n"
                         "Content-Encoding: gzip\nAccept-Ranges: bytes\nETag: " + gz_tag + "\n" + after;
// A 304 carries the tag and the caching headers alone: no type, no length and no Accept-Ranges.
const std::string not_modified = "ETag: " + tag + "\n" + after;
const std::string not_modified_gz = "ETag: " + gz_tag + "\n" + after;
const std::string text = "Content-Type: text/plain; charset=utf-8\n";
// The length counts the reason and its newline: "Bad Request" is 11 characters, so 12. In the same
// way "Not Found" gives 10 and "Method Not Allowed" gives 19. A HEAD request gets the same number
// with an empty body.
const std::string bad = text + "Content-Length: 12\n";
const std::string missing = text + "Content-Length: 10\n";
// Allow comes before the type, unlike the headers of the other answers, which follow the length.
const std::string refused = "Allow: GET, HEAD\n" + text + "Content-Length: 19\n";

// One request and the whole response it must get. Rows are filled by position, so a field put in
// the middle shifts the values of every row.
struct row {
    const char *what;
    // Views are enough here because the rows give literals, and a view can carry a length: the NUL
    // row passes 16 for "/index.html", the zero and ".png" (11 + 1 + 4), where a C string would
    // end at 11.
    std::string_view method, path;
    // Owned strings, since many rows build these from tag with + or substr; a view of such a
    // temporary would dangle once the table is built.
    std::string if_none_match, accept_encoding;
    int status;
    // The headers joined as "Name: value" lines, in the order they are sent.
    std::string headers;
    const char *body; // an entry's name, "gz:" and its name for its gzip copy, or the text
};

// The Accept-Encoding rows fix how weights are weighed. Identity counts as 1 unless named or
// covered by *, so "gzip;q=0.5" alone gets the plain file, while "*;q=0.5" puts both at 0.5 and a
// tie goes to gzip. A coding named outright wins over *, as in "*;q=0, gzip". A weight that does
// not parse drops its coding: "gzip;q=0.9/, identity;q=0.5" is plain, though 0.9 would have won.
// With everything refused by "*;q=0", the plain file is still sent rather than an error.
const row rows[] = {
    // The entry, the top's and a folder's index.html.
    {"a file", "GET", "/index.html", "", "", 200, plain, "index.html"},
    {"the top", "GET", "/", "", "", 200, plain, "index.html"},
    {"a folder's index", "GET", "/docs/", "", "", 200,
     "Content-Type: text/html; charset=utf-8\nContent-Length: 12\nAccept-Ranges: bytes\n"
     "ETag: \"docs\"\n" + after,
     "docs/index.html"},
    {"a deep file", "GET", "/img/deep/x.png", "", "", 200,
     "Content-Type: image/png\nContent-Length: 5\nAccept-Ranges: bytes\nETag: \"x\"\n" + after,
     "img/deep/x.png"},
    {"an empty file", "GET", "/empty.txt", "", "", 200,
     text + "Content-Length: 0\nAccept-Ranges: bytes\nETag: \"empty\"\n" + after, "empty.txt"},
    {"a name that another extends", "GET", "/a.js", "", "", 200,
     "Content-Type: text/javascript; charset=utf-8\nContent-Length: 7\nAccept-Ranges: bytes\n"
     "ETag: \"a-js\"\n" + after,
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
     "Content-Type: text/css; charset=utf-8\nContent-Length: 19\nAccept-Ranges: bytes\n"
     "ETag: \"style\"\n" + after,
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

// Each row goes through a response of its own, and the checks are EXPECTs that print the row's
// name, so one wrong row does not hide the ones after it.
TEST(Http, Responds)
{
    // The rows are constant and shared, so whatever the loop overwrites has to be a copy.
    for (const row &r : rows) {
        // Copies that can be written over once the response is made. Filling them to their old
        // length changes the bytes in place, so a header value that still pointed at the request
        // would show up as # signs in the comparison.
        std::string inm(r.if_none_match), ae(r.accept_encoding);
        // Range, If-Range and Accept are left out and so are empty; the second table covers them.
        embedsrc::http::response res(test::site, {r.method, r.path, inm, ae});
        // The request's strings are gone: nothing of the response may point there.
        inm.assign(inm.size(), '#');
        ae.assign(ae.size(), '#');
        std::string headers;
        // Joining the headers rather than looking each one up also catches a header that should
        // not be there, one sent twice and a change of order.
        for (const auto &h : res.headers())
            headers += std::string(h.name) + ": " + std::string(h.value) + "\n";
        EXPECT_EQ(res.status(), r.status) << r.what;
        EXPECT_EQ(headers, r.headers) << r.what;
        // The expected body starts as the row's text and is replaced below if that text turns out
        // to name an entry.
        std::string_view body = r.body, want = body;
        // Taking a substring from position 0 is valid for a body shorter than three characters
        // too, the empty one included.
        bool gz = body.substr(0, 3) == "gz:";
        // The copy's mark is cut off before the lookup, so "gz:index.html" finds index.html. Texts
        // such as "Not Found\n" are no entry's name, so they find nothing and stay the expected
        // body; a bundle entry of such a name would change what the row means.
        auto e = test::site.find(gz ? body.substr(3) : body);
        if (e)
            want = gz ? e->gzip() : e->view();
        // This compares the bytes; the check after it compares addresses, and leaves out an empty
        // file, where there is no byte to point at.
        EXPECT_EQ(res.body(), want) << r.what;
        // The bundle's own bytes, not a copy.
        if (e && !want.empty())
            EXPECT_EQ(res.body().data(), want.data()) << r.what;
    }
}

// Covers what the tables do not look at: the reason phrase of each status, and how the lookup of a
// header treats case, absence and partial names.
TEST(Http, NamesItsStatusAndFindsItsHeaders)
{
    struct {
        const char *method, *path;
        std::string_view reason;
    } cases[] = {{"GET", "/", "OK"},
                 {"GET", "/nothing", "Not Found"},
                 {"GET", "..", "Bad Request"},
                 {"PUT", "/", "Method Not Allowed"}};
    // The response is a temporary, and its reason is compared before the full expression ends,
    // while the response still exists. The braces stand inside the constructor's parentheses,
    // which keeps the macro from splitting its arguments at their commas.
    for (const auto &c : cases)
        EXPECT_EQ(embedsrc::http::response(test::site, {c.method, c.path, "", ""}).reason(),
                  c.reason);
    // A 304 needs a matching If-None-Match, so it has a case of its own instead of a row above.
    embedsrc::http::response ok(test::site, {"GET", "/", tag, ""});
    EXPECT_EQ(ok.reason(), "Not Modified");
    embedsrc::http::response gz(test::site, {"GET", "/", "", "gzip"});
    // Names match in any mix of case, as HTTP requires, and the value comes back with the quotes
    // of the tag.
    EXPECT_EQ(gz.header("etag"), gz_tag);
    EXPECT_EQ(gz.header("CONTENT-ENCODING"), "gzip");
    EXPECT_EQ(gz.header("Content-Length"), "68");
    // A header that was not sent reads as an empty value, not as an error.
    EXPECT_EQ(gz.header("Allow"), "");
    // A name one letter short must not match: the lookup has to compare lengths as well as the
    // letters they share.
    EXPECT_EQ(gz.header("Content-Lengt"), "");
}

// A request as the rows write it. Its fields stand in the order the constructor call of the test
// passes them on, and rows may stop early: {"GET", "/users"} leaves the remaining ones empty,
// which stands for a header that was not sent.
struct ask {
    std::string_view method, path;
    // Owned strings, so that the test can copy a request and overwrite the copy. Method and path
    // stay views of literals and are not overwritten.
    std::string if_none_match, accept_encoding, range, if_range, accept;
};

// One row of the second table: it adds the bundle to ask, the range and Accept headers and the
// options to what the first table can say.
struct served {
    const char *what;
    // A reference, so rows share the two bundles, which must outlive the table. It also means that
    // a row cannot be assigned to after it is made.
    const embedsrc::bundle::files &site;
    // If-None-Match is settled before Range: with a matching tag, "bytes=0-0" gets a 304 and no
    // slice. If-Range comes next, and anything but the exact tag of the representation chosen
    // drops the range, even one that could not be met, so the answer is a 200 with the whole body
    // instead of 206 or 416.
    ask req;
    // A missing name becomes the FALLBACK page, with 200, only when the bundle has one, the last
    // segment of the path has no dot and Accept lets text/html through. So /v1.2/users gets the
    // page, while /main.js and a request for application/json get 404.
    int status;
    std::string headers;
    // An entry's name, "gz:" or "br:" and its name for a copy, each
    // followed by "@first,size" for a slice; or the text.
    const char *body;
    // Comes last with a default, so rows that need no options leave it out. {"/ui"} sets the
    // prefix alone, {"", true} asks for lower-case names without a prefix. Only header names
    // change case; values such as Accept-Encoding in Vary stay as they are.
    embedsrc::http::options o = {};
};

const std::string css = "Content-Type: text/css; charset=utf-8\n";
// Kept apart from the type and length because a 206 puts its Content-Range between them and
// Accept-Ranges.
const std::string css_tail = "Accept-Ranges: bytes\nETag: \"style\"\n" + after;
const std::string css_whole = css + "Content-Length: 19\n" + css_tail;
// Left open after the slash: the row adds the size of the representation and the newline, as in
// unmet + "19\n". The size is that of the copy chosen, so a range past the end of the gzip copy
// says 68, not 77.
const std::string unmet = text + "Content-Length: 22\nContent-Range: bytes */";
const std::string page = "Content-Type: text/html; charset=utf-8\n";
// The single-page bundle's index.html has three representations, of 130 bytes plain, 114 in gzip
// and 77 in brotli, each with its own tag. The lengths all differ, so a mix-up of copies fails on
// the headers too.
const std::string spa_index = page + "Content-Length: 130\nAccept-Ranges: bytes\nETag: \"index\"\n" + after;
const std::string spa_gzip = page + "Content-Length: 114\nContent-Encoding: gzip\nAccept-Ranges: "
                             "bytes\nETag: \"index-gzip\"\n" + after;
const std::string spa_br = page + "Content-Length: 77\nContent-Encoding: br\nAccept-Ranges: "
                           "bytes\nETag: \"index-br\"\n" + after;
// Takes the place of no-cache for entries marked so; strings that use it must spell out Vary
// themselves, as after would bring no-cache along.
const std::string immutable = "Cache-Control: public, max-age=31536000, immutable\n";
const std::string js = "Content-Type: text/javascript; charset=utf-8\nContent-Length: 15\n"
                       "Accept-Ranges: bytes\nETag: \"js\"\nVary: Accept-Encoding\n" + immutable;
const std::string notes = "Content-Type: text/plain; charset=utf-8\n";
// text/html stands here without a weight and so counts as 1, which makes a route fall back to the
// page.
const std::string browser = "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
// For If-Range. The expected headers never include a modification date, so a date cannot match,
// and the whole entry is sent with 200.
const std::string date = "Wed, 21 Oct 2015 07:28:00 GMT";

// Range rows work on the 19 bytes of style.css. "bytes=-3" starts at 19 - 3 = 16 and gives 16-18.
// "bytes=10-100" is cut to the last byte, 18, and gives 18 - 10 + 1 = 9 bytes. "bytes=-100" covers
// the whole file but is still a 206. A start at 19 or beyond is a 416. A range that does not
// parse, or that runs backwards, is ignored and gets a 200, as do several ranges of which at least
// one can be met.
const served table[] = {
    // One range of the representation sent.
    {"a range", test::site, {"GET", "/style.css", "", "", "bytes=0-4"}, 206,
     css + "Content-Length: 5\nContent-Range: bytes 0-4/19\n" + css_tail, "style.css@0,5"},
    {"to the end", test::site, {"GET", "/style.css", "", "", "bytes=15-"}, 206,
     css + "Content-Length: 4\nContent-Range: bytes 15-18/19\n" + css_tail, "style.css@15,4"},
    {"the last bytes", test::site, {"GET", "/style.css", "", "", "bytes=-3"}, 206,
     css + "Content-Length: 3\nContent-Range: bytes 16-18/19\n" + css_tail, "style.css@16,3"},
    {"more last bytes than there are", test::site, {"GET", "/style.css", "", "", "bytes=-100"},
     206, css + "Content-Length: 19\nContent-Range: bytes 0-18/19\n" + css_tail, "style.css"},
    {"past the end", test::site, {"GET", "/style.css", "", "", "bytes=10-100"}, 206,
     css + "Content-Length: 9\nContent-Range: bytes 10-18/19\n" + css_tail, "style.css@10,9"},
    {"one byte", test::site, {"GET", "/style.css", "", "", "Bytes=18-18"}, 206,
     css + "Content-Length: 1\nContent-Range: bytes 18-18/19\n" + css_tail, "style.css@18,1"},
    {"a huge end", test::site,
     {"GET", "/style.css", "", "", "bytes=1-999999999999999999999999999"}, 206,
     css + "Content-Length: 18\nContent-Range: bytes 1-18/19\n" + css_tail, "style.css@1,18"},
    {"spaces around", test::site, {"GET", "/style.css", "", "", " bytes=0-0 "}, 206,
     css + "Content-Length: 1\nContent-Range: bytes 0-0/19\n" + css_tail, "style.css@0,1"},
    {"of the gzip copy", test::site, {"GET", "/", "", "gzip", "bytes=0-9"}, 206,
     "Content-Type: text/html; charset=utf-8\nContent-Length: 10\nContent-Encoding: gzip\n"
     "Content-Range: bytes 0-9/68\nAccept-Ranges: bytes\nETag: " + gz_tag + "\n" + after,
     "gz:index.html@0,10"},
    {"of a brotli copy", spa, {"GET", "/", "", "br", "bytes=70-"}, 206,
     page + "Content-Length: 7\nContent-Encoding: br\nContent-Range: bytes 70-76/77\n"
     "Accept-Ranges: bytes\nETag: \"index-br\"\n" + after, "br:index.html@70,7"},

    // Ranges that cannot be met: nothing outside the entry is sent.
    {"beyond a 15-byte file", spa, {"GET", "/logo.png", "", "", "bytes=100-200"}, 416,
     unmet + "15\n", "Range Not Satisfiable\n"},
    {"at the size", test::site, {"GET", "/style.css", "", "", "bytes=19-19"}, 416,
     unmet + "19\n", "Range Not Satisfiable\n"},
    {"a huge start", test::site, {"GET", "/style.css", "", "", "bytes=99999999999999999999999-"},
     416, unmet + "19\n", "Range Not Satisfiable\n"},
    {"no last bytes", test::site, {"GET", "/style.css", "", "", "bytes=-0"}, 416, unmet + "19\n",
     "Range Not Satisfiable\n"},
    {"of an empty file", test::site, {"GET", "/empty.txt", "", "", "bytes=0-"}, 416,
     unmet + "0\n", "Range Not Satisfiable\n"},
    {"several, none met", test::site, {"GET", "/style.css", "", "", "bytes=100-,200-300"}, 416,
     unmet + "19\n", "Range Not Satisfiable\n"},
    {"beyond the gzip copy", test::site, {"GET", "/", "", "gzip", "bytes=68-"}, 416,
     unmet + "68\n", "Range Not Satisfiable\n"},

    // The whole entry.
    {"several ranges", test::site, {"GET", "/style.css", "", "", "bytes=0-1,3-4"}, 200,
     css_whole, "style.css"},
    {"several, one met", test::site, {"GET", "/style.css", "", "", "bytes=0-1, 100-200"}, 200,
     css_whole, "style.css"},
    {"another unit", test::site, {"GET", "/style.css", "", "", "items=0-1"}, 200, css_whole,
     "style.css"},
    {"no =", test::site, {"GET", "/style.css", "", "", "bytes"}, 200, css_whole, "style.css"},
    {"no range", test::site, {"GET", "/style.css", "", "", "bytes="}, 200, css_whole,
     "style.css"},
    {"space before =", test::site, {"GET", "/style.css", "", "", "bytes =0-1"}, 200, css_whole,
     "style.css"},
    {"not a number", test::site, {"GET", "/style.css", "", "", "bytes=a-b"}, 200, css_whole,
     "style.css"},
    {"backwards", test::site, {"GET", "/style.css", "", "", "bytes=5-3"}, 200, css_whole,
     "style.css"},
    {"a sign", test::site, {"GET", "/style.css", "", "", "bytes=--1"}, 200, css_whole,
     "style.css"},
    {"three parts", test::site, {"GET", "/style.css", "", "", "bytes=1-2-3"}, 200, css_whole,
     "style.css"},
    {"a dash alone", test::site, {"GET", "/style.css", "", "", "bytes=-"}, 200, css_whole,
     "style.css"},
    {"HEAD, which has no ranges", test::site, {"HEAD", "/style.css", "", "", "bytes=0-4"}, 200,
     css_whole, ""},

    // If-Range and If-None-Match with Range.
    {"If-Range of the tag", test::site,
     {"GET", "/style.css", "", "", "bytes=0-0", "\"style\""}, 206,
     css + "Content-Length: 1\nContent-Range: bytes 0-0/19\n" + css_tail, "style.css@0,1"},
    {"If-Range of another tag", test::site,
     {"GET", "/style.css", "", "", "bytes=0-0", "\"other\""}, 200, css_whole, "style.css"},
    {"If-Range weak", test::site, {"GET", "/style.css", "", "", "bytes=0-0", "W/\"style\""}, 200,
     css_whole, "style.css"},
    {"If-Range of a date", test::site, {"GET", "/style.css", "", "", "bytes=0-0", date}, 200,
     css_whole, "style.css"},
    {"If-Range of the entry's tag, for the gzip copy", test::site,
     {"GET", "/", "", "gzip", "bytes=0-0", tag}, 200, gzip, "gz:index.html"},
    {"If-Range unmet, with a range beyond", test::site,
     {"GET", "/style.css", "", "", "bytes=100-", "\"other\""}, 200, css_whole, "style.css"},
    {"If-None-Match before Range", test::site,
     {"GET", "/style.css", "\"style\"", "", "bytes=0-0"}, 304,
     "ETag: \"style\"\n" + after, ""},

    // Brotli, then gzip, by weight.
    {"a browser's", spa, {"GET", "/", "", "gzip, deflate, br, zstd"}, 200, spa_br,
     "br:index.html"},
    {"br", spa, {"GET", "/index.html", "", "br"}, 200, spa_br, "br:index.html"},
    {"BR", spa, {"GET", "/", "", "BR"}, 200, spa_br, "br:index.html"},
    {"*", spa, {"GET", "/", "", "*"}, 200, spa_br, "br:index.html"},
    {"br below gzip", spa, {"GET", "/", "", "br;q=0.5, gzip"}, 200, spa_gzip, "gz:index.html"},
    {"br as glad as gzip", spa, {"GET", "/", "", "gzip;q=0.5, br;q=0.5, identity;q=0.1"}, 200, spa_br,
     "br:index.html"},
    {"br refused", spa, {"GET", "/", "", "br;q=0, gzip"}, 200, spa_gzip, "gz:index.html"},
    {"br refused by *", spa, {"GET", "/", "", "gzip, *;q=0"}, 200, spa_gzip, "gz:index.html"},
    {"br below identity", spa, {"GET", "/", "", "br;q=0.5, identity"}, 200, spa_index,
     "index.html"},
    {"br with a weight that does not parse", spa, {"GET", "/", "", "br;q=2"}, 200, spa_index,
     "index.html"},
    {"br without a copy", test::site, {"GET", "/", "", "br"}, 200, plain, "index.html"},
    {"br without a copy, gzip with one", test::site, {"GET", "/", "", "br, gzip"}, 200,
     gzip, "gz:index.html"},
    {"the br copy's tag", spa, {"GET", "/", "\"index-br\"", "br"}, 304,
     "ETag: \"index-br\"\n" + after, ""},
    {"the br copy's tag, for gzip", spa, {"GET", "/", "\"index-br\"", "gzip"}, 200, spa_gzip,
     "gz:index.html"},
    {"the entry's tag, for br", spa, {"GET", "/", "\"index\"", "br"}, 200, spa_br,
     "br:index.html"},

    // Cache-Control from the entry.
    {"an immutable asset", spa, {"GET", "/assets/index-BE-B65-n.js"}, 200, js,
     "assets/index-BE-B65-n.js"},
    {"its 304", spa, {"GET", "/assets/index-BE-B65-n.js", "\"js\""}, 304,
     "ETag: \"js\"\nVary: Accept-Encoding\n" + immutable, ""},

    // A file stored compressed only: its gzip copy, or inflated.
    {"compressed only, gzip", spa, {"GET", "/assets/notes.txt", "", "gzip"}, 200,
     notes + "Content-Length: 315\nContent-Encoding: gzip\nAccept-Ranges: bytes\n"
     "ETag: \"notes-gzip\"\nVary: Accept-Encoding\n" + immutable,
     "gz:assets/notes.txt"},
    {"compressed only, no coding", spa, {"GET", "/assets/notes.txt"}, 200,
     notes + "Content-Length: 5300\nAccept-Ranges: bytes\nETag: \"notes\"\n"
     "Vary: Accept-Encoding\n" + immutable,
     "inflate@0,5300"},
    {"compressed only, a range", spa, {"GET", "/assets/notes.txt", "", "", "bytes=5000-"}, 206,
     notes + "Content-Length: 300\nContent-Range: bytes 5000-5299/5300\nAccept-Ranges: bytes\n"
     "ETag: \"notes\"\nVary: Accept-Encoding\n" + immutable,
     "inflate@5000,300"},
    {"compressed only, HEAD", spa, {"HEAD", "/assets/notes.txt"}, 200,
     notes + "Content-Length: 5300\nAccept-Ranges: bytes\nETag: \"notes\"\n"
     "Vary: Accept-Encoding\n" + immutable,
     ""},

    // The FALLBACK entry for a page that is not there.
    {"a route", spa, {"GET", "/users/42", "", "", "", "", browser}, 200, spa_index,
     "index.html"},
    {"a route with no Accept", spa, {"GET", "/users"}, 200, spa_index, "index.html"},
    {"a route, */*", spa, {"GET", "/users", "", "", "", "", "*/*"}, 200, spa_index,
     "index.html"},
    {"a route, text/*", spa, {"GET", "/users", "", "", "", "", "text/*;q=0.1"}, 200, spa_index,
     "index.html"},
    {"a folder's route", spa, {"GET", "/users/", "", "", "", "", browser}, 200, spa_index,
     "index.html"},
    {"a route under a dotted folder", spa, {"GET", "/v1.2/users", "", "", "", "", browser}, 200,
     spa_index, "index.html"},
    {"a route, br", spa, {"GET", "/users", "", "br", "", "", browser}, 200, spa_br,
     "br:index.html"},
    {"a route, revalidated", spa, {"GET", "/users", "\"index\"", "", "", "", browser}, 304,
     "ETag: \"index\"\n" + after, ""},
    {"a route, HEAD", spa, {"HEAD", "/users", "", "", "", "", browser}, 200, spa_index, ""},
    {"a missing script", spa, {"GET", "/assets/index-old.js", "", "", "", "", browser}, 404,
     missing, "Not Found\n"},
    {"a missing script, */*", spa, {"GET", "/main.js", "", "", "", "", "*/*"}, 404, missing,
     "Not Found\n"},
    {"a dotfile", spa, {"GET", "/.env", "", "", "", "", browser}, 404, missing, "Not Found\n"},
    {"JSON asked for", spa, {"GET", "/api/users", "", "", "", "", "application/json"}, 404,
     missing, "Not Found\n"},
    {"text/html refused", spa, {"GET", "/users", "", "", "", "", "text/html;q=0, */*"}, 404,
     missing, "Not Found\n"},
    {"everything refused", spa, {"GET", "/users", "", "", "", "", "*/*;q=0"}, 404, missing,
     "Not Found\n"},
    {"a weight that does not parse", spa, {"GET", "/users", "", "", "", "", "text/html;q=x"},
     404, missing, "Not Found\n"},
    {"no FALLBACK", test::site, {"GET", "/users", "", "", "", "", browser}, 404, missing,
     "Not Found\n"},
    {"a route, POST", spa, {"POST", "/users", "", "", "", "", browser}, 405, refused,
     "Method Not Allowed\n"},
    {"a route, ..", spa, {"GET", "/../users", "", "", "", "", browser}, 400, bad,
     "Bad Request\n"},

    // Under a prefix.
    {"under a prefix", spa, {"GET", "/ui/index.html"}, 200, spa_index, "index.html", {"/ui"}},
    {"its top", spa, {"GET", "/ui/"}, 200, spa_index, "index.html", {"/ui"}},
    {"a prefix with its slash", spa, {"GET", "/ui/"}, 200, spa_index, "index.html", {"/ui/"}},
    {"a deep prefix", spa, {"GET", "/a/b/logo.png"}, 200,
     "Content-Type: image/png\nContent-Length: 15\nAccept-Ranges: bytes\nETag: \"logo\"\n" +
         after,
     "logo.png", {"/a/b"}},
    {"a route under it", spa, {"GET", "/ui/users", "", "", "", "", browser}, 200, spa_index,
     "index.html", {"/ui"}},
    {"the prefix without its slash", spa, {"GET", "/ui"}, 404, missing, "Not Found\n", {"/ui"}},
    {"a longer name", spa, {"GET", "/uix/index.html"}, 404, missing, "Not Found\n", {"/ui"}},
    {"outside it", spa, {"GET", "/index.html"}, 404, missing, "Not Found\n", {"/ui"}},
    {"outside it, a route", spa, {"GET", "/users", "", "", "", "", browser}, 404, missing,
     "Not Found\n", {"/ui"}},
    {"outside it, ..", spa, {"GET", "/ui/../x"}, 400, bad, "Bad Request\n", {"/ui"}},

    // Names in lower case.
    {"lower case", spa, {"GET", "/", "", "br"}, 200,
     "content-type: text/html; charset=utf-8\ncontent-length: 77\ncontent-encoding: br\n"
     "accept-ranges: bytes\netag: \"index-br\"\nvary: Accept-Encoding\ncache-control: no-cache\n",
     "br:index.html", {"", true}},
    {"lower case, 405", spa, {"PUT", "/"}, 405,
     "allow: GET, HEAD\ncontent-type: text/plain; charset=utf-8\ncontent-length: 19\n",
     "Method Not Allowed\n", {"", true}},
    {"lower case, 416", spa, {"GET", "/logo.png", "", "", "bytes=15-"}, 416,
     "content-type: text/plain; charset=utf-8\ncontent-length: 22\ncontent-range: bytes */15\n",
     "Range Not Satisfiable\n", {"", true}},
};

// What body says the response's body is, by the row's convention; inflate
// for a file stored compressed only.
std::string_view wanted(const served &s, size_t &first, size_t &size, bool &inflate)
{
    // Worked through with "style.css@15,4": the entry is style.css, first is 15, size is 4, and
    // the result is its last four bytes.
    std::string_view body = s.body;
    size_t at = body.find('@');
    // Without an @ the slice is the whole representation: from 0, with npos as a size that substr
    // cuts to what is there.
    first = 0;
    size = std::string_view::npos;
    if (at != std::string_view::npos) {
        // The text passed on is "15,4"; stoul stops at the comma and returns 15.
        first = std::stoul(std::string(body.substr(at + 1)));
        // Takes what follows the first comma of the row's text, so an entry's name used with a
        // slice must not hold a comma itself.
        size = std::stoul(std::string(body.substr(body.find(',') + 1)));
        // Done after both numbers are read, since it cuts them off.
        body = body.substr(0, at);
    }
    // Stands for a file stored compressed only and asked for without a coding: the response has no
    // bytes to show, only the place of the slice in the inflated file. "inflate@5000,300"
    // therefore expects an empty body, offset 5000 and size 300.
    inflate = body == "inflate";
    if (inflate)
        return {};
    std::string_view coding = body.substr(0, 3);
    bool gz = coding == "gz:", br = coding == "br:";
    // Only a known mark is cut off; any other text is looked up whole.
    auto e = s.site.find(gz || br ? body.substr(3) : body);
    // No entry of that name, so the row holds the text itself, such as a reason or the empty body
    // of a HEAD or 304.
    if (!e)
        return body;
    std::string_view rep = gz ? e->gzip() : br ? e->br() : e->view();
    // first must not lie beyond the end of the representation, or substr throws; a size that is
    // too large is cut.
    return rep.substr(first, size);
}

// Beyond status, headers and body, this checks what a server relies on when it passes the response
// on: zero-terminated strings, a length that agrees with its header, and a body that lies inside
// the stored bytes.
TEST(Http, ServesRangesCopiesCachingAndFallbacks)
{
    for (const served &s : table) {
        // A copy, because the table is constant and the request's buffers are written over once
        // the response exists.
        ask a = s.req;
        embedsrc::http::response res(s.site, {a.method, a.path, a.if_none_match,
                                              a.accept_encoding, a.range, a.if_range, a.accept},
                                     s.o);
        // The request's strings are gone: nothing of the response may point there.
        for (std::string *f : {&a.if_none_match, &a.accept_encoding, &a.range, &a.if_range, &a.accept})
            f->assign(f->size(), '#');
        std::string headers;
        for (const auto &h : res.headers()) {
            headers += std::string(h.name) + ": " + std::string(h.value) + "\n";
            // Each name and value ends in a zero, for servers of C strings.
            EXPECT_EQ(h.name.data()[h.name.size()], '\0') << s.what;
            EXPECT_EQ(h.value.data()[h.value.size()], '\0') << s.what;
        }
        EXPECT_EQ(res.status(), s.status) << s.what;
        EXPECT_EQ(headers, s.headers) << s.what;
        // Both are set by wanted on each path through it, before anything here reads them.
        size_t first, size;
        bool inflate;
        std::string_view want = wanted(s, first, size, inflate);
        EXPECT_EQ(res.body(), want) << s.what;
        // Checked for every row, so a response that has its bytes at hand must not ask the caller
        // to inflate.
        EXPECT_EQ(res.inflate(), inflate) << s.what;
        if (inflate) {
            // Offset and size count bytes of the inflated file: "bytes=5000-" of 5300 gives 5000
            // and 300. For other rows size may be npos, which is why they are not compared.
            EXPECT_EQ(res.offset(), first) << s.what;
            EXPECT_EQ(res.size(), size) << s.what;
        }
        // The number beside the text, and the body within the entry.
        if (res.status() != 304)
            EXPECT_EQ(std::to_string(res.length()), std::string(res.header("content-length")))
                << s.what;
        // Responses without an entry, such as 404 and 416, have no stored bytes to be held
        // against.
        if (auto e = res.entry()) {
            // The order is that of the coding number, which indexes the array next: 0 for the file
            // itself, 1 for gzip, 2 for brotli.
            std::string_view reps[] = {e->view(), e->gzip(), e->br()};
            std::string_view rep = reps[res.c().coding];
            // The bound is the larger of the two sizes, since a file to be inflated has its slice
            // measured against the size of the original, 5300 for notes.txt, and not against
            // stored bytes. The pointer checks that follow hold a body to its own representation.
            EXPECT_LE(res.offset() + res.size(), e->size() > rep.size() ? e->size() : rep.size())
                << s.what;
            // HEAD, 304 and files to be inflated have empty bodies, whose pointer need not lie in
            // the bundle.
            if (!res.body().empty()) {
                EXPECT_GE(res.body().data(), rep.data()) << s.what;
                // The end may touch the end of the representation: "bytes=70-" of the 77-byte
                // brotli copy ends at 70 + 7.
                EXPECT_LE(res.body().data() + res.body().size(), rep.data() + rep.size())
                    << s.what;
            }
        }
    }
}

// Values such as Content-Length and Content-Range are made for each response, so a copy that kept
// pointing into the response it came from would change or dangle with it. Copying by construction
// and by assignment are both tried.
TEST(Http, ACopyHasItsOwnValues)
{
    // Each call asks for the first ten of the gzip copy's 68 bytes, so that both made-up values
    // are present.
    auto make = [] {
        return embedsrc::http::response(test::site, {"GET", "/", "", "gzip", "bytes=0-9"});
    };
    embedsrc::http::response a = make();
    embedsrc::http::response b = a;
    // Gives a other values after b was copied from it: had b still pointed into a, it would now
    // read "bytes 1-2/19". The right-hand side is a temporary that is gone after this statement,
    // so a must hold its values itself as well.
    a = embedsrc::http::response(test::site, {"GET", "/style.css", "", "", "bytes=1-2"});
    // The tag, the range and the length of b must all still be those of the first request.
    EXPECT_EQ(b.header("ETag"), gz_tag);
    EXPECT_EQ(b.header("Content-Range"), "bytes 0-9/68");
    EXPECT_EQ(b.header("Content-Length"), "10");
    // Read after the temporary is destroyed, which shows that assignment moved the pointers over
    // to a's own storage.
    EXPECT_EQ(a.header("Content-Range"), "bytes 1-2/19");
    embedsrc::http::response c(a);
    EXPECT_EQ(c.header("content-range"), "bytes 1-2/19");
    // The two texts are equal, so only the addresses can tell whether c has storage of its own or
    // borrows that of a.
    EXPECT_NE(c.header("content-range").data(), a.header("content-range").data());
}

}
