#include "emit.h"

#include <cstring>

namespace {

// A whole number of stdio's 4 KiB blocks, so that each is read straight
// into our buffer in one call; the output block stays small enough for the
// cache. Lines cross from one block to the next.
constexpr size_t inblock = 32768;
constexpr size_t outblock = 4 * inblock + (inblock / width + 1) * eollen;

// Writes the text of in[0..n) at out and returns the end. pos is the
// position, from 1, of the next escape on the current line; it carries over
// from one block to the next.
char *encode(kernel k, const unsigned char *in, size_t n, char *out, int &pos)
{
    if (pos > 1) {
        // The break follows the 21st escape at once, before the next read.
        size_t m = size_t(width + 1 - pos);
        if (m > n)
            m = n;
        out = encode_escapes(in, m, out);
        in += m;
        n -= m;
        pos += int(m);
        if (pos <= width)
            return out;
        memcpy(out, eol, eollen);
        out += eollen;
        pos = 1;
    }
    size_t lines = n / width;
    out = encode_lines(k, in, lines, out);
    n -= lines * width;
    pos += int(n);
    return encode_escapes(in + lines * width, n, out);
}

} // namespace

emit_result emit_array(FILE *fi, FILE *fo, const char *variable, kernel k)
{
    // write() and read() copy fastest when the buffer's address and the
    // file offset agree modulo 64. stdio tops up its own buffer to the next
    // multiple of its size and writes the rest of a large block straight
    // from ours, so each block is placed as far past a 64-byte boundary as
    // the output before it reaches past one, whatever the name's length.
    alignas(64) static unsigned char in[inblock];
    alignas(64) static char out[64 + outblock];

    int head = fprintf(fo, "extern const unsigned char v_mpg_%s[] = \n   \"", variable);
    if (head < 0)
        return emit_write_error;
    size_t done = size_t(head);
    int pos = 1;
    size_t n;
    do {
        n = fread(in, 1, inblock, fi);
        char *o = out + done % 64;
        size_t len = size_t(encode(k, in, n, o, pos) - o);
        if (fwrite(o, 1, len, fo) != len)
            return emit_write_error;
        done += len;
    } while (n == inblock);
    if (ferror(fi))
        return emit_read_error;
    if (fprintf(fo, "\";\n\nextern const int v_mpg_%s_length = sizeof(v_mpg_%s);\n\n",
                variable, variable) < 0 || fflush(fo) != 0)
        return emit_write_error;
    return emit_ok;
}

bool emit_literal(const unsigned char *in, size_t n, FILE *fo, kernel k)
{
    alignas(64) static char out[outblock];
    int pos = 1;
    do {
        size_t m = n < inblock ? n : inblock;
        size_t len = size_t(encode(k, in, m, out, pos) - out);
        if (fwrite(out, 1, len, fo) != len)
            return false;
        in += m;
        n -= m;
    } while (n > 0);
    return true;
}
