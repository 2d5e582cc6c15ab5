#include "emit.h"

#include <cstring>

namespace {

constexpr int width = 21;            // escapes on one literal line
constexpr char brk[] = "\"\n   \""; // ends a literal line, opens the next
constexpr size_t brklen = sizeof brk - 1;

// Blocks hold whole lines, so in steady state every line is written in one
// unrolled pass; the output block stays small enough for the cache.
constexpr size_t inblock = width * 1536;
constexpr size_t outblock = inblock * 4 + inblock / width * brklen;

struct escapes {
    char c[256][4];
};

constexpr escapes make_escapes()
{
    const char *hex = "0123456789abcdef";
    escapes e{};
    for (int b = 0; b < 256; b++) {
        e.c[b][0] = '\\';
        e.c[b][1] = 'x';
        e.c[b][2] = hex[b >> 4];
        e.c[b][3] = hex[b & 15];
    }
    return e;
}

constexpr escapes esc = make_escapes();

// Writes the escapes of in[0..n) at out and returns the end. pos is the
// position, from 1, of the next escape on the current line; it carries over
// from one block to the next.
char *encode(const unsigned char *in, size_t n, char *out, int &pos)
{
    while (n > 0) {
        if (pos == 1 && n >= width) {
#pragma GCC unroll 21
            for (int i = 0; i < width; i++)
                memcpy(out + 4 * i, esc.c[in[i]], 4);
            memcpy(out + 4 * width, brk, brklen);
            out += 4 * width + brklen;
            in += width;
            n -= width;
            continue;
        }
        // The break follows the 21st escape at once, before the next read.
        size_t k = size_t(width + 1 - pos);
        if (k > n)
            k = n;
        for (size_t i = 0; i < k; i++, out += 4)
            memcpy(out, esc.c[in[i]], 4);
        in += k;
        n -= k;
        pos += int(k);
        if (pos > width) {
            memcpy(out, brk, brklen);
            out += brklen;
            pos = 1;
        }
    }
    return out;
}

} // namespace

emit_result emit_array(FILE *fi, FILE *fo, const char *variable)
{
    static unsigned char in[inblock];
    static char out[outblock];

    if (fprintf(fo, "extern const unsigned char v_mpg_%s[] = \n   \"", variable) < 0)
        return emit_write_error;
    int pos = 1;
    size_t n;
    do {
        n = fread(in, 1, inblock, fi);
        size_t len = size_t(encode(in, n, out, pos) - out);
        if (fwrite(out, 1, len, fo) != len)
            return emit_write_error;
    } while (n == inblock);
    if (ferror(fi))
        return emit_read_error;
    if (fprintf(fo, "\";\n\nextern const int v_mpg_%s_length = sizeof(v_mpg_%s);\n\n",
                variable, variable) < 0 || fflush(fo) != 0)
        return emit_write_error;
    return emit_ok;
}
