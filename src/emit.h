// The generated-source format: one string literal of hex escapes, 21 bytes
// a line, and a length constant.
#pragma once

#include "kernel.h"

#include <cstdio>

enum emit_result { emit_ok, emit_read_error, emit_write_error };

// Reads fi to its end and writes the declarations of v_mpg_<variable> and
// v_mpg_<variable>_length to fo, flushed, turning whole lines into text with
// kernel k. Closes neither stream.
emit_result emit_array(FILE *fi, FILE *fo, const char *variable, kernel k = kernel_pick());

// Writes the text of in[0 .. n) that goes between a literal's opening
// quote and its closing one, as emit_array writes it: the escapes, and a
// line break after every 21st. For sources written around it. False if a
// write failed.
bool emit_literal(const unsigned char *in, size_t n, FILE *fo, kernel k = kernel_pick());
