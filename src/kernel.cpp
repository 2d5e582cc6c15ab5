#include "kernel.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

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

// One escape per byte from a table, the line break after every 21st.
char *lines_scalar(const unsigned char *in, size_t lines, char *out)
{
    for (; lines > 0; lines--) {
#if defined(__GNUC__)
#pragma GCC unroll 21
#endif
        for (int i = 0; i < width; i++)
            memcpy(out + 4 * i, esc.c[in[i]], 4);
        memcpy(out + 4 * width, eol, eollen);
        in += width;
        out += linelen;
    }
    return out;
}

#if defined(__x86_64__)

// Both vector kernels split each byte into its two nibbles, look up their
// digits with pshufb and interleave the digits with "\x" pairs. Each line
// loads past its 21 bytes and stores past its 90, so the last line of a
// call goes through the table kernel.

__attribute__((target("avx2"))) inline void line_avx2(const unsigned char *in, char *out)
{
    const __m256i digits = _mm256_setr_epi8('0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'a',
                                            'b', 'c', 'd', 'e', 'f', '0', '1', '2', '3', '4', '5',
                                            '6', '7', '8', '9', 'a', 'b', 'c', 'd', 'e', 'f');
    const __m256i low = _mm256_set1_epi8(15);
    const __m256i bsx = _mm256_set1_epi16('\\' | 'x' << 8);
    // Groups of four input bytes 0, 2, 4 to the low lane and 1, 3, 5 to the
    // high one, so that the in-lane unpacks leave escapes 0-7, 8-15 and
    // 16-23 in order in three registers.
    const __m256i order = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
    // The break goes over bytes 20 to 25 of the last, right after escape 20.
    const __m256i eolv = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                          '"', '\n', ' ', ' ', ' ', '"', 0, 0, 0, 0, 0, 0);
    const __m256i eolmask = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                             0, -1, -1, -1, -1, -1, -1, 0, 0, 0, 0, 0, 0);

    __m256i v = _mm256_permutevar8x32_epi32(
        _mm256_loadu_si256(reinterpret_cast<const __m256i *>(in)), order);
    __m256i hi = _mm256_shuffle_epi8(digits, _mm256_and_si256(_mm256_srli_epi16(v, 4), low));
    __m256i lo = _mm256_shuffle_epi8(digits, _mm256_and_si256(v, low));
    __m256i a = _mm256_unpacklo_epi8(hi, lo);
    __m256i b = _mm256_unpackhi_epi8(hi, lo);
    auto *o = reinterpret_cast<__m256i *>(out);
    _mm256_storeu_si256(o, _mm256_unpacklo_epi16(bsx, a));
    _mm256_storeu_si256(o + 1, _mm256_unpackhi_epi16(bsx, a));
    _mm256_storeu_si256(o + 2, _mm256_blendv_epi8(_mm256_unpacklo_epi16(bsx, b), eolv, eolmask));
}

__attribute__((target("avx2"))) char *lines_avx2(const unsigned char *in, size_t lines, char *out)
{
    // Four lines a step, to spread the loop's own cost.
    for (; lines > 4; lines -= 4) {
        for (size_t i = 0; i < 4; i++)
            line_avx2(in + i * width, out + i * linelen);
        in += 4 * width;
        out += 4 * linelen;
    }
    for (; lines > 1; lines--) {
        line_avx2(in, out);
        in += width;
        out += linelen;
    }
    return lines_scalar(in, lines, out);
}

// The digits of the 16 bytes of v, the high digits in h and the low in l.
__attribute__((target("ssse3"))) inline void digits_ssse3(__m128i v, __m128i &h, __m128i &l)
{
    const __m128i digits =
        _mm_setr_epi8('0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', 'b', 'c', 'd', 'e', 'f');
    const __m128i low = _mm_set1_epi8(15);
    h = _mm_shuffle_epi8(digits, _mm_and_si128(_mm_srli_epi16(v, 4), low));
    l = _mm_shuffle_epi8(digits, _mm_and_si128(v, low));
}

// Escapes of the 16 bytes at in, 64 bytes at out.
__attribute__((target("ssse3"))) inline void sixteen_ssse3(const unsigned char *in, char *out)
{
    const __m128i bsx = _mm_set1_epi16('\\' | 'x' << 8);
    __m128i h, l;
    digits_ssse3(_mm_loadu_si128(reinterpret_cast<const __m128i *>(in)), h, l);
    __m128i a = _mm_unpacklo_epi8(h, l), b = _mm_unpackhi_epi8(h, l);
    auto *o = reinterpret_cast<__m128i *>(out);
    _mm_storeu_si128(o, _mm_unpacklo_epi16(bsx, a));
    _mm_storeu_si128(o + 1, _mm_unpackhi_epi16(bsx, a));
    _mm_storeu_si128(o + 2, _mm_unpacklo_epi16(bsx, b));
    _mm_storeu_si128(o + 3, _mm_unpackhi_epi16(bsx, b));
}

// The line break and two bytes that the next line's stores overwrite: one
// store instead of two.
constexpr char eolpad[8] = "\"\n   \"";

// Two lines a step: the first 16 bytes of each on their own, and the last
// five of both together in one register.
__attribute__((target("ssse3"))) char *lines_ssse3(const unsigned char *in, size_t lines, char *out)
{
    const __m128i bsx = _mm_set1_epi16('\\' | 'x' << 8);
    for (; lines > 2; lines -= 2) {
        sixteen_ssse3(in, out);
        __m128i t = _mm_unpacklo_epi64(
            _mm_loadl_epi64(reinterpret_cast<const __m128i *>(in + 16)),
            _mm_loadl_epi64(reinterpret_cast<const __m128i *>(in + width + 16)));
        __m128i h, l;
        digits_ssse3(t, h, l);
        __m128i a = _mm_unpacklo_epi8(h, l), b = _mm_unpackhi_epi8(h, l);
        // Escape 20 goes out with three more that the break and the next
        // line overwrite.
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 64), _mm_unpacklo_epi16(bsx, a));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 80), _mm_unpackhi_epi16(bsx, a));
        memcpy(out + 84, eolpad, 8);
        // The first line's last store reaches into the second, so the
        // second comes after it.
        sixteen_ssse3(in + width, out + linelen);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + linelen + 64),
                         _mm_unpacklo_epi16(bsx, b));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + linelen + 80),
                         _mm_unpackhi_epi16(bsx, b));
        memcpy(out + linelen + 84, eolpad, 8);
        in += 2 * width;
        out += 2 * linelen;
    }
    return lines_scalar(in, lines, out);
}

#endif

} // namespace

bool kernel_supported(kernel k)
{
#if defined(__x86_64__)
    __builtin_cpu_init();
    if (k == kernel_avx2)
        return __builtin_cpu_supports("avx2");
    if (k == kernel_ssse3)
        return __builtin_cpu_supports("ssse3");
#endif
    return k == kernel_scalar;
}

#if defined(EMBEDSRC_KERNEL) && !defined(__x86_64__)
static_assert(EMBEDSRC_KERNEL == kernel_scalar, "the vector kernels are for x86-64 only");
#endif

kernel kernel_pick()
{
#if defined(EMBEDSRC_KERNEL)
    return EMBEDSRC_KERNEL;
#else
    return kernel_supported(kernel_avx2)    ? kernel_avx2
           : kernel_supported(kernel_ssse3) ? kernel_ssse3
                                            : kernel_scalar;
#endif
}

char *encode_lines(kernel k, const unsigned char *in, size_t lines, char *out)
{
    switch (k) {
#if defined(__x86_64__)
    case kernel_avx2:
        return lines_avx2(in, lines, out);
    case kernel_ssse3:
        return lines_ssse3(in, lines, out);
#endif
    default:
        return lines_scalar(in, lines, out);
    }
}

char *encode_escapes(const unsigned char *in, size_t n, char *out)
{
    for (size_t i = 0; i < n; i++, out += 4)
        memcpy(out, esc.c[in[i]], 4);
    return out;
}
