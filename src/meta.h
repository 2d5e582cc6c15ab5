// What a server needs beside an entry's bytes: its Content-Type, a strong
// ETag and gzip and brotli copies, each the same on every run and machine.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// The Content-Type of a file by the extension of its name: what follows the
// last dot of the last '/'-separated part, compared without regard to ASCII
// case. overrides are "ext=type" pairs (the extension without its dot), the
// last one for an extension winning over the others and over the built-in
// table. A text/ type without parameters gets "; charset=utf-8"; an unknown
// extension, or none, gives application/octet-stream.
std::string content_type(std::string_view name, const std::vector<std::string> &overrides);

// Whether arg is an override content_type takes: a non-empty extension of
// letters, digits, '-', '_' and '+', an '=', and a type/subtype of printable
// ASCII, parameters allowed.
bool type_override_valid(std::string_view arg);

// The SHA-256 of the bytes p[0..n) into out.
void sha256(const unsigned char *p, size_t n, unsigned char out[32]);

// The SHA-256 of what f holds from where it stands to its end into out, and
// the count of those bytes into n, in constant memory; false if f cannot be
// read to its end.
bool sha256_file(FILE *f, unsigned char out[32], unsigned long long &n);

// A strong ETag of the bytes p[0..n), with its quotes: the SHA-256 of the
// bytes in base64url without padding, 45 characters in all.
std::string etag(const unsigned char *p, size_t n);

// The same tag from the bytes' SHA-256.
std::string etag(const unsigned char digest[32]);

// Sets out to a gzip copy of p[0..n), compressed by zlib's deflate at level
// 9 behind a fixed header (no name, time 0, OS unknown), so that the bytes
// depend on the content and the zlib version alone. False if zlib fails,
// or the program was built without it (EMBEDSRC_ZLIB undefined).
bool gzip(const unsigned char *p, size_t n, std::string &out);

// Sets out to a brotli copy of p[0..n), at quality 11 with the default
// window, so that the bytes depend on the content and the library's
// version alone. False if brotli fails, or the program was built without
// it (EMBEDSRC_BROTLI undefined).
bool brotli(const unsigned char *p, size_t n, std::string &out);

// What makes the copies' bytes beside the file's: the codecs, their
// settings and their libraries' versions, for a cache of copies.
std::string codecs();

// Below 1 KiB a response fits in one TCP segment either way, so a copy
// spares no round trip; a saving under 10 % is what already-compressed
// formats (PNG, JPEG, WOFF2) gain, and not worth a second copy in the binary.
constexpr size_t gzip_min_size = 1024;
constexpr unsigned gzip_min_saving = 10;

// Whether a gzip copy of gz bytes pays for a file of size bytes: the file
// is min_size bytes or more, and the copy saves min_saving percent of it or
// more, and at least one byte.
bool pays(size_t size, size_t gz, size_t min_size = gzip_min_size,
          unsigned min_saving = gzip_min_saving);
