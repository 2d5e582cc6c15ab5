// The source through which a file's bytes reach the object without the C
// compiler: assembler text, run through the C preprocessor (a .S file),
// that takes the bytes with .incbin, for GCC and Clang on ELF targets and
// 64-bit Windows. It defines what the C text defines, under the same names.
#pragma once

#include <cstdio>
#include <string>

// What one embedding defines and where its bytes come from.
struct incbin {
    std::string c;       // the C name: v_mpg_<c>, _length, _size
    std::string own;     // the own name, whose aliases the C names are
    std::string path;    // the file, as the assembler finds it from its folder
    unsigned long long size = 0;
    unsigned char sha256[32] = {};
    bool runtime = false; // _size defined beside the data
    std::string align;    // the array's alignment in bytes, or empty
    std::string section;  // the array's section, or empty for the own one
};

// Writes the source of e to f; false if a write failed.
bool write_incbin(FILE *f, const incbin &e);
