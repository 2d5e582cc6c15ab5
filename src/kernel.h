// The kernels that turn whole literal lines into text: 21 input bytes into
// their 21 escapes and the line break, 90 bytes in all.
#pragma once

#include <cstddef>

constexpr int width = 21;        // escapes on one literal line
constexpr char eol[] = "\"\n   \""; // ends a literal line, opens the next
constexpr size_t eollen = sizeof eol - 1;
constexpr size_t linelen = 4 * width + eollen;

// The portable table kernel is the reference; the vector kernels exist on
// x86-64 only and must give the same bytes.
enum kernel { kernel_scalar, kernel_ssse3, kernel_avx2 };

// Whether this build has k and the processor can run it.
bool kernel_supported(kernel k);

// The kernel the tool runs: the fastest one the processor supports, unless
// the build pins one for measurement.
kernel kernel_pick();

// Writes the lines made of in[0 .. lines * width) at out, linelen bytes
// each, and returns the end. Reads and writes nothing outside those bounds.
char *encode_lines(kernel k, const unsigned char *in, size_t lines, char *out);

// Writes the escapes of in[0 .. n) at out, with no line break; returns the end.
char *encode_escapes(const unsigned char *in, size_t n, char *out);
