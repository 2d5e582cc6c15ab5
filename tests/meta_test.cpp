// The metadata of bundle entries: content types by extension, ETags checked
// against sha256sum and basenc, the digest of a file, gzip copies unzipped
// by gzip and by zlib, brotli copies decoded by brotli and by libbrotlidec.
#include "meta.h"
#include "util.h"

#include <gtest/gtest.h>
#include <zlib.h>
#ifdef EMBEDSRC_BROTLI
#include <brotli/decode.h>
#endif

namespace {

// Only changes the pointer's type, nothing is copied: the result is good while s lives unchanged.
// Callers pass the length separately, so zero bytes in the data do no harm.
const unsigned char *bytes(const std::string &s)
{
    return reinterpret_cast<const unsigned char *>(s.data());
}

// One row: a file name, the overrides as "ext=type" in the order they are given, and the full
// value expected, charset included. With no overrides the built-in table decides alone.
struct type_case {
    const char *name;
    std::vector<std::string> overrides;
    const char *want;
};

TEST(content_type, by_extension)
{
    // A dot counts only after the last slash, so "v1.css/README" has no extension. "a.j" is the
    // mere start of a known extension, while "aaa" and "zzz" sort before and after the whole
    // table: a search that matches prefixes or runs off either end fails here.
    const type_case cases[] = {
        // The built-in table, entry by entry.
        {"a.avif", {}, "image/avif"},
        {"a.cjs", {}, "text/javascript; charset=utf-8"},
        {"a.css", {}, "text/css; charset=utf-8"},
        {"a.csv", {}, "text/csv; charset=utf-8"},
        {"a.gif", {}, "image/gif"},
        {"a.htm", {}, "text/html; charset=utf-8"},
        {"a.html", {}, "text/html; charset=utf-8"},
        {"a.ico", {}, "image/vnd.microsoft.icon"},
        {"a.jpeg", {}, "image/jpeg"},
        {"a.jpg", {}, "image/jpeg"},
        {"a.js", {}, "text/javascript; charset=utf-8"},
        {"a.json", {}, "application/json"},
        {"a.map", {}, "application/json"},
        {"a.md", {}, "text/markdown; charset=utf-8"},
        {"a.mjs", {}, "text/javascript; charset=utf-8"},
        {"a.mp3", {}, "audio/mpeg"},
        {"a.mp4", {}, "video/mp4"},
        {"a.ogg", {}, "audio/ogg"},
        {"a.otf", {}, "font/otf"},
        {"a.pdf", {}, "application/pdf"},
        {"a.png", {}, "image/png"},
        {"a.svg", {}, "image/svg+xml"},
        {"a.ttf", {}, "font/ttf"},
        {"a.txt", {}, "text/plain; charset=utf-8"},
        {"a.wasm", {}, "application/wasm"},
        {"a.wav", {}, "audio/wav"},
        {"a.webm", {}, "video/webm"},
        {"a.webmanifest", {}, "application/manifest+json"},
        {"a.webp", {}, "image/webp"},
        {"a.woff", {}, "font/woff"},
        {"a.woff2", {}, "font/woff2"},
        {"a.xml", {}, "application/xml"},
        // Which part of the name is the extension.
        {"INDEX.HTML", {}, "text/html; charset=utf-8"},
        {"Logo.Png", {}, "image/png"},
        {"app.min.js", {}, "text/javascript; charset=utf-8"},
        {"assets/css/site.css", {}, "text/css; charset=utf-8"},
        {"v1.2/README", {}, "application/octet-stream"},
        {"v1.css/README", {}, "application/octet-stream"},
        {"README", {}, "application/octet-stream"},
        {"file.", {}, "application/octet-stream"},
        {"", {}, "application/octet-stream"},
        {".css", {}, "text/css; charset=utf-8"},
        {"a.tar.gz", {}, "application/octet-stream"},
        {"a.jsx", {}, "application/octet-stream"},
        {"a.j", {}, "application/octet-stream"},
        {"a.zzz", {}, "application/octet-stream"},
        {"a.aaa", {}, "application/octet-stream"},
        // Overrides, before the table, any case, the last one winning.
        {"a.js", {"js=application/javascript"}, "application/javascript"},
        {"a.JS", {"js=application/javascript"}, "application/javascript"},
        {"a.js", {"JS=application/javascript"}, "application/javascript"},
        {"a.ts", {"ts=video/mp2t"}, "video/mp2t"},
        {"a.ts", {"ts=text/x-ts", "ts=video/mp2t"}, "video/mp2t"},
        {"a.ts", {"ts=video/mp2t", "tsx=text/x-tsx"}, "video/mp2t"},
        {"a.tsx", {"ts=video/mp2t"}, "application/octet-stream"},
        {"a.css", {"ts=video/mp2t"}, "text/css; charset=utf-8"},
        {"a.gz", {"gz=application/gzip"}, "application/gzip"},
        // An override's text type gets the charset unless it names its own.
        {"a.md", {"md=text/x-markdown"}, "text/x-markdown; charset=utf-8"},
        {"a.txt", {"txt=text/plain; charset=iso-8859-1"}, "text/plain; charset=iso-8859-1"},
    };
    // EXPECT, not ASSERT, so one run reports each wrong row, with its overrides.
    for (const auto &c : cases)
        EXPECT_EQ(content_type(c.name, c.overrides), c.want)
            << "'" << c.name << "' with " << testing::PrintToString(c.overrides);
}

TEST(type_override_valid, takes_ext_equals_type)
{
    // The extension must be there and hold no dot or slash, and the type needs text on both sides
    // of its slash. A space is fine after the semicolon of a parameter but not within the subtype.
    // Control characters are refused everywhere they are tried, among them a line break that would
    // start a second header line.
    const std::pair<const char *, bool> cases[] = {
        {"md=text/markdown", true},
        {"WOFF2=font/woff2", true},
        {"tar-gz=application/gzip", true},
        {"c++=text/x-c++src", true},
        {"txt=text/plain; charset=iso-8859-1", true},
        {"x=application/vnd.api+json", true},
        {"md", false},
        {"=text/plain", false},
        {"md=", false},
        {"md=text", false},
        {"md=/plain", false},
        {"md=text/", false},
        {".md=text/markdown", false},
        {"tar.gz=application/gzip", false},
        {"a/b=text/plain", false},
        {"md=text/mark down", false},
        {"md=text;x/plain", false},
        {"md=text/plain\r\nX-Injected: 1", false},
        {"md=text/plain; charset=\x7f", false},
    };
    for (const auto &[arg, want] : cases)
        EXPECT_EQ(type_override_valid(arg), want) << testing::PrintToString(std::string(arg));
    // The length is given because a view made from the bare literal would end at the zero byte and
    // see "md=text/pl", which has a valid form. All 14 bytes must be looked at.
    EXPECT_FALSE(type_override_valid(std::string_view("md=text/pl\0ain", 14)));
}

// The digest by sha256sum, in base64url by basenc, both run as programs.
std::string reference_etag(const std::filesystem::path &file)
{
    // The output starts with the digest as 64 hex digits, and the file's name follows, so only
    // those first 64 characters are read below.
    proc h = run({{SHA256SUM_BIN, "-b", file.string()}});
    EXPECT_EQ(h.status, 0) << h.err;
    std::string digest;
    // Each pair of digits becomes one byte, "ba" giving 0xba, for 32 raw bytes. The encoding must
    // be of these bytes, not of the hex text.
    for (size_t i = 0; i < 64; i += 2)
        digest += char(std::stoi(h.out.substr(i, 2), nullptr, 16));
    spawn s{{BASENC_BIN, "--base64url"}};
    s.in = digest;
    proc b = run(s);
    EXPECT_EQ(b.status, 0) << b.err;
    // 32 bytes encode to 43 characters and one "=". The cut drops that padding and the newline,
    // and the quotes added next make it 45 characters, as an ETag is written.
    std::string text = b.out.substr(0, b.out.find_first_of("=\n"));
    return "\"" + text + "\"";
}

TEST(etag, is_the_sha256_of_the_bytes_in_base64url)
{
    if (!*SHA256SUM_BIN || !*BASENC_BIN)
        GTEST_SKIP() << "SKIP: sha256sum or basenc is not installed";
    tmpdir dir;
    // Around SHA-256's block and its padding: the length needs 9 bytes after
    // the data, so 55 bytes take one block and 56 two.
    const size_t sizes[] = {0, 1, 3, 55, 56, 57, 63, 64, 65, 119, 120, 127, 128, 1000, (3 << 20) + 7};
    // 119 and 120 repeat the padding's step one block later: 119 + 9 = 128 fills two blocks, 120
    // needs a third.
    for (size_t n : sizes) {
        std::string data = random_bytes(n, unsigned(n));
        spit(dir / "f", data);
        std::string tag = etag(bytes(data), n);
        EXPECT_EQ(tag, reference_etag(dir / "f")) << n << " bytes";
        ASSERT_EQ(tag.size(), 45u);
        // The search starts after the opening quote, so the first character outside the alphabet
        // must be the closing quote at index 44. Padding or a "+" or "/" would be found earlier.
        EXPECT_EQ(tag.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_", 1),
                  44u);
    }
    // A fixed answer, free of the helper programs. It holds both "-" and "_", the two characters
    // in which base64url differs from plain base64.
    std::string abc = "abc";
    EXPECT_EQ(etag(bytes(abc), 3), "\"ungWv48Bz-pBQUDeXa4iI7ADYaOWF3qctBD_YfIAFa0\"");
}

// The digest of a file read in blocks, as the assembler route's source
// carries it, against sha256sum: around the digest's blocks and the 64 KiB
// of a read, where a block is cut between two reads.
TEST(sha256_file, is_sha256sum_of_the_file)
{
    if (!*SHA256SUM_BIN)
        GTEST_SKIP() << "SKIP: sha256sum is not installed";
    tmpdir dir;
    // 65536 ends exactly with a read, so the end shows only at the next one; 65537 and 65536 + 63
    // leave a second read shorter than a digest block.
    const size_t sizes[] = {0, 1, 55, 56, 64, 65535, 65536, 65537, 65536 + 63, (1 << 20) + 1};
    for (size_t n : sizes) {
        spit(dir / "f", random_bytes(n, unsigned(n) + 1));
        FILE *f = fopen((dir / "f").string().c_str(), "rb");
        ASSERT_NE(f, nullptr);
        unsigned char d[32];
        // Set by sha256_file to the number of bytes it read, which must match the size written.
        unsigned long long got = 0;
        EXPECT_TRUE(sha256_file(f, d, got));
        fclose(f);
        EXPECT_EQ(got, n);
        char hex[65];
        // Each call writes two digits and a zero, and the next pair overwrites that zero. The last
        // one lands in hex[64], hence the 65 bytes.
        for (int i = 0; i < 32; i++)
            snprintf(hex + 2 * i, 3, "%02x", d[i]);
        proc h = run({{SHA256SUM_BIN, "-b", (dir / "f").string()}});
        EXPECT_EQ(h.out.substr(0, 64), hex) << n << " bytes";
    }
}

// p unzipped by zlib, which checks the trailer, or nothing if it fails.
std::optional<std::string> inflated(const std::string &p)
{
    // Zeroed fields make zlib use its own allocator and start with no input.
    z_stream z{};
    if (inflateInit2(&z, 16 + 15) != Z_OK) // gzip only
        return std::nullopt;
    std::string out;
    char buf[16384];
    z.next_in = const_cast<Bytef *>(bytes(p));
    z.avail_in = uInt(p.size());
    int r;
    // Each round offers an empty buffer and appends just the part that was filled. Input cut short
    // ends the loop too: with nothing left to read, inflate stops returning Z_OK.
    do {
        z.next_out = reinterpret_cast<Bytef *>(buf);
        z.avail_out = sizeof buf;
        r = inflate(&z, Z_NO_FLUSH);
        out.append(buf, sizeof buf - z.avail_out);
    } while (r == Z_OK);
    // Reaching the end is not enough: bytes left after the trailer also count as a failure.
    bool whole = r == Z_STREAM_END && z.avail_in == 0;
    inflateEnd(&z);
    if (!whole)
        return std::nullopt;
    return out;
}

// The name labels failures, and the brotli test also compares it to pick out the page of markup.
// Renaming that case would silently drop its size check.
struct gzip_case {
    const char *what;
    std::string data;
};

std::vector<gzip_case> gzip_cases()
{
    std::string page;
    for (int i = 0; i < 2000; i++)
        page += "<li class=\"item\"><a href=\"/p/" + std::to_string(i) + "\">Item " +
                std::to_string(i * 7 % 13) + "</a></li>\n";
    // From nothing at all, through data that hardly compresses, to data that shrinks to almost
    // nothing. The larger cases exceed the 16 KiB buffer of inflated, so its loop runs more than
    // once.
    return {
        {"empty", ""},
        {"one byte", "x"},
        {"every byte value", all_bytes()},
        {"a page of markup", page},
        {"1 MiB of random bytes", random_bytes(1 << 20, 7)},
        {"3 MiB of zeros", std::string(3 << 20, '\0')},
    };
}

// The first ten bytes expected of each gzip copy. As they are constant, nothing that changes
// between runs, such as a time, can stand in them.
const unsigned char header[10] = {0x1f, 0x8b, 8, 0, 0, 0, 0, 0, 2, 0xff};

TEST(gzip, unzips_to_the_exact_bytes_by_gzip_and_zlib)
{
    if (!*GZIP_BIN)
        GTEST_SKIP() << "SKIP: gzip is not installed";
    tmpdir dir;
    for (const auto &c : gzip_cases()) {
        SCOPED_TRACE(c.what);
        std::string gz;
        ASSERT_TRUE(gzip(bytes(c.data), c.data.size(), gz));
        // 10 bytes of header and 8 of trailer are the least a gzip file has, even for empty data.
        ASSERT_GE(gz.size(), 18u);
        EXPECT_EQ(gz.compare(0, 10, reinterpret_cast<const char *>(header), 10), 0)
            << "header " << testing::PrintToString(gz.substr(0, 10));
        // Compared inside EXPECT_TRUE so that a failure does not print megabytes. If inflated
        // returned nothing, the comparison is false.
        EXPECT_TRUE(inflated(gz) == c.data);
        spit(dir / "f.gz", gz);
        proc p = run({{GZIP_BIN, "-dc", (dir / "f.gz").string()}});
        EXPECT_EQ(p.status, 0) << p.err;
        EXPECT_EQ(p.err, "");
        EXPECT_TRUE(p.out == c.data) << "gzip -dc gave " << p.out.size() << " bytes";
    }
}

TEST(gzip, same_bytes_on_every_run)
{
    for (const auto &c : gzip_cases()) {
        // b starts with text in it: gzip must replace what its output string holds, not append to
        // it.
        std::string a, b = "left over";
        ASSERT_TRUE(gzip(bytes(c.data), c.data.size(), a));
        ASSERT_TRUE(gzip(bytes(c.data), c.data.size(), b));
        EXPECT_TRUE(a == b) << c.what;
    }
}

TEST(gzip, compresses_at_the_highest_level)
{
    // XFL says level 9: the data is what zlib's level 9, with its largest
    // memory level, gives. Markup is where level 9 beats the default.
    for (const auto &c : gzip_cases()) {
        // compressBound leaves room for the worst case, so one deflate call can finish the stream;
        // too small a buffer would not give Z_STREAM_END.
        std::string gz, raw(compressBound(uLong(c.data.size())), '\0');
        ASSERT_TRUE(gzip(bytes(c.data), c.data.size(), gz));
        z_stream z{};
        // The negative window size asks for bare deflate data, without header or trailer, to match
        // the middle of gz.
        ASSERT_EQ(deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY), Z_OK);
        z.next_in = const_cast<Bytef *>(bytes(c.data));
        z.avail_in = uInt(c.data.size());
        z.next_out = reinterpret_cast<Bytef *>(raw.data());
        z.avail_out = uInt(raw.size());
        ASSERT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
        raw.resize(z.total_out);
        deflateEnd(&z);
        // Leaves out the 10 bytes of header and the 8 of trailer, 18 in all.
        EXPECT_TRUE(gz.substr(10, gz.size() - 18) == raw) << c.what;
    }
}

#ifdef EMBEDSRC_BROTLI
// Each case compressed twice and decoded by libbrotlidec, and by the
// brotli command where it is installed: the same bytes both times, the
// exact file back, and at the highest quality, where a page of markup
// beats gzip -9.
TEST(brotli, decodes_to_the_exact_bytes_and_is_the_same_on_every_run)
{
    tmpdir dir;
    for (const auto &c : gzip_cases()) {
        SCOPED_TRACE(c.what);
        // As in the gzip test, old contents of the output must not survive.
        std::string br, again = "left over", gz;
        ASSERT_TRUE(brotli(bytes(c.data), c.data.size(), br));
        ASSERT_TRUE(brotli(bytes(c.data), c.data.size(), again));
        EXPECT_TRUE(br == again);
        // One byte more than expected, so output one byte too long is still decoded and then fails
        // the comparison. It also gives the empty case a buffer. The decoder sets n to the length
        // it really wrote.
        std::string out(c.data.size() + 1, '\0');
        size_t n = out.size();
        ASSERT_EQ(BrotliDecoderDecompress(br.size(), bytes(br), &n,
                                          reinterpret_cast<uint8_t *>(&out[0])),
                  BROTLI_DECODER_RESULT_SUCCESS);
        out.resize(n);
        EXPECT_TRUE(out == c.data) << "decoded to " << n << " bytes";
        if (*BROTLI_BIN) {
            spit(dir / "f.br", br);
            proc p = run({{BROTLI_BIN, "-dc", (dir / "f.br").string()}});
            EXPECT_EQ(p.status, 0) << p.err;
            EXPECT_TRUE(p.out == c.data) << "brotli -dc gave " << p.out.size() << " bytes";
        }
        ASSERT_TRUE(gzip(bytes(c.data), c.data.size(), gz));
        // Brotli must be more than a tenth smaller here: against 1000 bytes of gzip, 899 passes
        // and 900 does not.
        if (std::string(c.what) == "a page of markup")
            EXPECT_LT(br.size(), gz.size() * 9 / 10);
    }
}
#endif

TEST(pays, needs_the_size_and_the_saving)
{
    struct pays_case {
        size_t size, gz, min_size;
        unsigned min_saving;
        bool want;
    };
    // The largest size_t, where multiplying by 100 before comparing would wrap around.
    const size_t big = size_t(-1);
    // A copy pays if the file has at least min_size bytes and the copy saves at least min_saving
    // percent, and at least something. For 1009 bytes, 10 % is 100.9: a copy of 908 saves 101 and
    // passes, 909 saves 100 and fails. In the rows with big, big / 10 rounds down, so saving just
    // that much is a fraction short and one byte more is enough.
    const pays_case cases[] = {
        {1024, 900, 1024, 10, true},
        {1023, 100, 1024, 10, false},
        {1000, 900, 1000, 10, true},  // exactly 10 %
        {1000, 901, 1000, 10, false}, // just under
        {1001, 900, 0, 10, true},     // 10.09 %
        {1009, 908, 0, 10, true},
        {1009, 909, 0, 10, false},    // 9.91 %
        {100, 100, 0, 0, false},      // saves nothing
        {100, 99, 0, 0, true},
        {100, 200, 0, 0, false},
        {0, 20, 0, 0, false},
        {100, 0, 0, 100, true},
        {100, 1, 0, 100, false},
        {100, 1, 0, 101, false},
        // No overflow at the largest size.
        {big, big - big / 10 - 1, 0, 10, true},
        {big, big - big / 10, 0, 10, false},
        {big, big / 2, 0, 50, true},
        {big, big / 2 + 1, 0, 50, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(pays(c.size, c.gz, c.min_size, c.min_saving), c.want)
            << c.size << " to " << c.gz << ", at least " << c.min_size << " and "
            << c.min_saving << " %";
    // Without the last two arguments the defaults apply, and these rows fit 1024 bytes and 10 %:
    // 921 saves 103 of 1024, above the 102.4 needed, while 922 saves only 102. The last row saves
    // plenty but is one byte too small.
    EXPECT_TRUE(pays(1024, 921));
    EXPECT_FALSE(pays(1024, 922));
    EXPECT_FALSE(pays(1023, 10));
}

} // namespace
