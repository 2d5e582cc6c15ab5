/*
 * Picks a content type by extension, hashes bytes and files, turns a digest into a quoted tag, and
 * builds compressed copies along with the test of whether one is worth keeping. Both hash entry
 * points run the same path: full 64-byte blocks go through sha256_block, then sha256_end pads and
 * writes the digest, so a buffer and a file with equal bytes agree. Overrides are searched before
 * the sorted table, and both results pass through with_charset. Each compressor has a stub
 * returning false when its library is not built in, and codecs leaves that library's version out.
 * Apart from the read buffer of sha256_file, no state is kept between calls.
 */
#include "meta.h"

#ifdef EMBEDSRC_ZLIB
#include <zlib.h>
#endif
#ifdef EMBEDSRC_BROTLI
#include <brotli/encode.h>
#endif

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace {

struct known {
    const char *ext, *type;
};

// Sorted by extension, for the binary search. IANA's names, but audio/wav
// as servers commonly give it for the registered audio/vnd.wave; the text
// types' charset is added on the way out.
constexpr known types[] = {
    {"avif", "image/avif"},
    {"cjs", "text/javascript"},
    {"css", "text/css"},
    {"csv", "text/csv"},
    {"gif", "image/gif"},
    {"htm", "text/html"},
    {"html", "text/html"},
    {"ico", "image/vnd.microsoft.icon"},
    {"jpeg", "image/jpeg"},
    {"jpg", "image/jpeg"},
    {"js", "text/javascript"},
    {"json", "application/json"},
    {"map", "application/json"},
    {"md", "text/markdown"},
    {"mjs", "text/javascript"},
    {"mp3", "audio/mpeg"},
    {"mp4", "video/mp4"},
    {"ogg", "audio/ogg"},
    {"otf", "font/otf"},
    {"pdf", "application/pdf"},
    {"png", "image/png"},
    {"svg", "image/svg+xml"},
    {"ttf", "font/ttf"},
    {"txt", "text/plain"},
    {"wasm", "application/wasm"},
    {"wav", "audio/wav"},
    {"webm", "video/webm"},
    {"webmanifest", "application/manifest+json"},
    {"webp", "image/webp"},
    {"woff", "font/woff"},
    {"woff2", "font/woff2"},
    {"xml", "application/xml"},
};

// Works on ASCII letters alone and ignores the locale, so results do not change with the machine's
// settings.
char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool same_ext(std::string_view a, std::string_view b)
{
    // The sizes are compared first because std::equal reads as many characters of b as a has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

std::string with_charset(std::string_view type)
{
    std::string t(type);
    // Any ';' counts as a parameter and leaves the type alone: "text/css" gains the charset,
    // "text/css; charset=ascii" does not. The prefix is matched in lower case only.
    if (t.compare(0, 5, "text/") == 0 && t.find(';') == std::string::npos)
        t += "; charset=utf-8";
    return t;
}

// RFC 9110's token characters, which a type and its subtype are made of.
bool tchar(char c)
{
    // The test for 0 is needed because strchr also finds the string's terminator and would accept
    // a null byte.
    return (c >= '0' && c <= '9') || (lower(c) >= 'a' && lower(c) <= 'z') ||
           (c != 0 && strchr("!#$%&'*+-.^_`|~", c) != nullptr);
}

bool token(std::string_view s)
{
    // all_of is true for an empty range, so emptiness is refused separately; otherwise "text/"
    // would pass.
    return !s.empty() && std::all_of(s.begin(), s.end(), tchar);
}

// SHA-256 as FIPS 180-4 defines it.
constexpr uint32_t k256[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

uint32_t rotr(uint32_t x, int n)
{
    // n must be 1 to 31: with 0 or 32 one of the shifts would be by the full width, which is
    // undefined.
    return (x >> n) | (x << (32 - n));
}

void sha256_block(uint32_t h[8], const unsigned char *p)
{
    uint32_t w[64];
    // The words are assembled big-endian byte by byte, so neither the host's byte order nor the
    // alignment of p matters.
    for (int i = 0; i < 16; i++)
        w[i] = uint32_t(p[4 * i]) << 24 | uint32_t(p[4 * i + 1]) << 16 |
               uint32_t(p[4 * i + 2]) << 8 | uint32_t(p[4 * i + 3]);
    // Each further word mixes those 2, 7, 15 and 16 places back, so the order must be ascending.
    // Sums wrap modulo 2^32, as the algorithm requires.
    for (int i = 16; i < 64; i++) {
        uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
    for (int i = 0; i < 64; i++) {
        uint32_t t1 = hh + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) +
                      k256[i] + w[i];
        uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        // The shift runs from the last variable to the first, so each takes its neighbour's old
        // value; e must read d before d is overwritten, and a comes last.
        hh = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
    h[4] += e;
    h[5] += f;
    h[6] += g;
    h[7] += hh;
}

#ifdef EMBEDSRC_ZLIB
void put32le(std::string &s, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        s += char(v >> (8 * i) & 0xff);
}
#endif

} // namespace

namespace {

// The end of a message of bits bits whose last tail bytes (fewer than 64)
// are at p, into out: the tail, the 0x80 that ends the message and its
// length in bits take one block, or two when fewer than 9 bytes are left
// after the tail.
void sha256_end(uint32_t h[8], const unsigned char *p, size_t tail, uint64_t bits,
                unsigned char out[32])
{
    unsigned char last[128] = {};
    if (tail > 0)
        memcpy(last, p, tail);
    last[tail] = 0x80;
    // The 0x80 takes one byte and the length eight: a tail of 55 fills 64 bytes exactly, while 56
    // would need 65 and so takes two blocks.
    size_t len = tail < 56 ? 64 : 128;
    // The length goes big-endian into the last eight bytes of the final block; what lies between
    // it and the 0x80 stays zero from the initialiser.
    for (size_t i = 0; i < 8; i++)
        last[len - 1 - i] = (unsigned char)(bits >> (8 * i));
    for (size_t i = 0; i < len; i += 64)
        sha256_block(h, last + i);
    for (int i = 0; i < 8; i++)
        for (int j = 0; j < 4; j++)
            out[4 * i + j] = (unsigned char)(h[i] >> (24 - 8 * j));
}

const uint32_t sha256_start[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                  0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

} // namespace

void sha256(const unsigned char *p, size_t n, unsigned char out[32])
{
    uint32_t h[8];
    memcpy(h, sha256_start, sizeof h);
    // Rounded down to a multiple of 64: for n = 130 it is 128, and the 2 bytes left go to
    // sha256_end.
    size_t whole = n / 64 * 64;
    for (size_t i = 0; i < whole; i += 64)
        sha256_block(h, p + i);
    sha256_end(h, p + whole, n - whole, uint64_t(n) * 8, out);
}

bool sha256_file(FILE *f, unsigned char out[32], unsigned long long &n)
{
    uint32_t h[8];
    memcpy(h, sha256_start, sizeof h);
    // Static, so it takes no stack, but all calls share it and must not overlap.
    static unsigned char buf[1 << 16];
    size_t have = 0, got;
    n = 0;
    // have is below 64 at the top of each pass, so the request is never for zero bytes and a
    // result of 0 means end or error. A short read is fine: its odd bytes wait for the next one.
    while ((got = fread(buf + have, 1, sizeof buf - have, f)) > 0) {
        have += got;
        n += got;
        size_t whole = have / 64 * 64;
        for (size_t i = 0; i < whole; i += 64)
            sha256_block(h, buf + i);
        // The incomplete block moves to the front, where the next read continues it; sha256_end
        // relies on fewer than 64 bytes being left.
        memmove(buf, buf + whole, have - whole);
        have -= whole;
    }
    // On a read error out is untouched, while n already holds the bytes read so far.
    if (ferror(f))
        return false;
    sha256_end(h, buf, have, uint64_t(n) * 8, out);
    return true;
}

std::string content_type(std::string_view name, const std::vector<std::string> &overrides)
{
    // Without a '/' rfind gives npos, and npos + 1 wraps to 0, which keeps the whole name. Cutting
    // the directories first keeps the dot in "a.d/file" from counting.
    std::string_view base = name.substr(name.rfind('/') + 1);
    size_t dot = base.rfind('.');
    if (dot == std::string_view::npos)
        return "application/octet-stream";
    std::string_view ext = base.substr(dot + 1);
    // Searched from the back, so the first match is the last one given.
    for (auto o = overrides.rbegin(); o != overrides.rend(); ++o) {
        size_t eq = o->find('=');
        if (eq != std::string::npos && same_ext(std::string_view(*o).substr(0, eq), ext))
            return with_charset(std::string_view(*o).substr(eq + 1));
    }
    // The table's keys are lower case and lower_bound compares exactly, so the key is lowered
    // first. A name ending in a dot gives an empty key, which matches no entry.
    std::string key(ext);
    std::transform(key.begin(), key.end(), key.begin(), lower);
    auto it = std::lower_bound(std::begin(types), std::end(types), key,
                               [](const known &k, const std::string &e) { return k.ext < e; });
    if (it == std::end(types) || it->ext != key)
        return "application/octet-stream";
    return with_charset(it->type);
}

bool type_override_valid(std::string_view arg)
{
    size_t eq = arg.find('=');
    if (eq == std::string_view::npos || eq == 0)
        return false;
    std::string_view ext = arg.substr(0, eq), type = arg.substr(eq + 1);
    bool ext_ok = std::all_of(ext.begin(), ext.end(), [](char c) {
        return (c >= '0' && c <= '9') || (lower(c) >= 'a' && lower(c) <= 'z') || c == '-' ||
               c == '_' || c == '+';
    });
    // A missing ';' is npos, the largest value, so slash > semi is then false; it refuses a '/'
    // that appears only among the parameters, as in "text;a/b".
    size_t slash = type.find('/'), semi = type.find(';');
    if (!ext_ok || slash == std::string_view::npos || slash > semi)
        return false;
    std::string_view params = semi == std::string_view::npos ? "" : type.substr(semi);
    // For "text/html;x=1" slash is 4 and semi 9, so the subtype is 4 characters from 5. With no
    // ';' the count is npos, which takes the rest.
    return token(type.substr(0, slash)) &&
           token(type.substr(slash + 1, semi == std::string_view::npos ? semi : semi - slash - 1)) &&
           std::all_of(params.begin(), params.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

std::string etag(const unsigned char *p, size_t n)
{
    unsigned char d[32];
    sha256(p, n, d);
    return etag(d);
}

std::string etag(const unsigned char digest[32])
{
    static const char b64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    // 32 bytes are 42 whole sextets and 4 bits; one zero byte more pads the
    // last of the 43.
    unsigned char d[33] = {};
    memcpy(d, digest, 32);
    std::string tag = "\"";
    for (int i = 0; i < 33; i += 3) {
        uint32_t v = uint32_t(d[i]) << 16 | uint32_t(d[i + 1]) << 8 | d[i + 2];
        tag += b64[v >> 18 & 63];
        tag += b64[v >> 12 & 63];
        tag += b64[v >> 6 & 63];
        tag += b64[v & 63];
    }
    // The 33 bytes gave 44 characters; the last one holds only padding bits and is dropped,
    // leaving the opening quote and 43.
    tag.resize(1 + 43);
    return tag + "\"";
}

#ifdef EMBEDSRC_ZLIB
bool gzip(const unsigned char *p, size_t n, std::string &out)
{
    // Raw deflate, with the header and trailer ours: zlib's own gzip header
    // would be the same but the OS byte, which it takes from the build host.
    z_stream z{};
    if (deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    // The length is given because the header contains zero bytes, which would otherwise end the
    // string.
    out.assign("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\xff", 10);
    uLong crc = crc32(0, Z_NULL, 0);
    // zlib counts in uInt, which may be narrower than size_t.
    const size_t step = UINT_MAX / 2 + 1;
    unsigned char buf[65536];
    int r = Z_OK;
    size_t done = 0;
    // The body runs once even for n = 0, so that an empty input still gets its Z_FINISH and a
    // valid stream.
    do {
        size_t m = std::min(step, n - done);
        z.next_in = const_cast<unsigned char *>(p + done);
        z.avail_in = uInt(m);
        crc = crc32(crc, p + done, uInt(m));
        done += m;
        int flush = done == n ? Z_FINISH : Z_NO_FLUSH;
        // A full buffer may mean more output is pending, so deflate is called again until it
        // leaves room; only then may the next slice replace next_in.
        do {
            z.next_out = buf;
            z.avail_out = sizeof buf;
            r = deflate(&z, flush);
            if (r == Z_BUF_ERROR) // all taken, and nothing was left to write
                r = Z_OK;
            out.append(reinterpret_cast<char *>(buf), sizeof buf - z.avail_out);
        } while (z.avail_out == 0 && r == Z_OK);
    } while (done < n && r == Z_OK);
    deflateEnd(&z);
    if (r != Z_STREAM_END) {
        out.clear();
        return false;
    }
    put32le(out, uint32_t(crc));
    // The trailer holds the uncompressed length modulo 2^32, so the cast's truncation is what the
    // format asks for.
    put32le(out, uint32_t(n));
    return true;
}
#else
// Built without zlib: the helpers refuse COMPRESS before it comes here.
bool gzip(const unsigned char *, size_t, std::string &)
{
    return false;
}
#endif

#ifdef EMBEDSRC_BROTLI
bool brotli(const unsigned char *p, size_t n, std::string &out)
{
    // One call at quality 11 and the default window: the encoder keeps no
    // state between calls and reads no clock, so the bytes depend on the
    // content and the library's version alone.
    size_t size = BrotliEncoderMaxCompressedSize(n);
    if (size == 0)
        return false;
    out.resize(size);
    if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, n,
                               p, &size, reinterpret_cast<uint8_t *>(&out[0]))) {
        out.clear();
        return false;
    }
    // size now holds the length actually written, and the unused end of the bound is cut off.
    out.resize(size);
    return true;
}
#else
// Built without brotli: the copies are gzip alone.
bool brotli(const unsigned char *, size_t, std::string &)
{
    return false;
}
#endif

std::string codecs()
{
    // These repeat the settings passed to deflateInit2 in gzip and must change with them, or a
    // cache would take old copies for current ones.
    std::string id = "gzip 9 -15 9";
#ifdef EMBEDSRC_ZLIB
    id += std::string(" zlib ") + zlibVersion();
#endif
#ifdef EMBEDSRC_BROTLI
    uint32_t v = BrotliEncoderVersion();
    // The version packs major, minor and patch in 8, 12 and 12 bits: 0x01001000 reads as 1.1.0.
    id += "; br 11 " + std::to_string(BROTLI_DEFAULT_WINDOW) + " brotli " +
          std::to_string(v >> 24) + "." + std::to_string(v >> 12 & 0xfff) + "." +
          std::to_string(v & 0xfff);
#endif
    return id;
}

bool pays(size_t size, size_t gz, size_t min_size, unsigned min_saving)
{
    // Refusing gz >= size also keeps the subtraction below from wrapping.
    if (size < min_size || gz >= size || min_saving > 100)
        return false;
    // saving * 100 >= size * min_saving, without the product.
    size_t need = size / 100 * min_saving + (size % 100 * min_saving + 99) / 100;
    return size - gz >= need;
}
