#include "incbin.h"

namespace {

// A name as an assembler string: octal escapes for every byte outside
// printable ASCII, for the quote and the backslash.
std::string quoted(const std::string &s)
{
    std::string t = "\"";
    for (char ch : s) {
        auto c = static_cast<unsigned char>(ch);
        if (c >= 32 && c < 127 && c != '"' && c != '\\') {
            t += char(c);
        } else {
            char o[5];
            snprintf(o, sizeof o, "\\%03o", c);
            t += o;
        }
    }
    return t + "\"";
}

// A read-only section of that name, on ELF and on COFF.
std::string section(const std::string &elf, const std::string &coff)
{
    return "#if defined(__ELF__)\n\t.section " + elf + ",\"a\",%progbits\n#else\n\t.section " +
           coff + ",\"dr\"\n#endif\n";
}

// A global object sym of n bytes, and the C name c as its alias: on ELF
// with the type and size that the C compiler gives an array.
std::string object(const std::string &sym, const std::string &c, const std::string &n)
{
    std::string t = "\t.globl " + sym + "\n\t.globl " + c + "\n\t.set " + c + ", " + sym + "\n";
    return t + "#if defined(__ELF__)\n\t.type " + sym + ", %object\n\t.size " + sym + ", " + n +
           "\n\t.type " + c + ", %object\n\t.size " + c + ", " + n + "\n#endif\n";
}

} // namespace

bool write_incbin(FILE *f, const incbin &e)
{
    std::string n = "v_mpg_" + e.c, all = std::to_string(e.size + 1);
    std::string hex;
    for (unsigned char b : e.sha256) {
        char x[3];
        snprintf(x, sizeof x, "%02x", b);
        hex += x;
    }
    std::string t = "/* " + n + ", made by embedsrc: the bytes of " + quoted(e.path) +
                    " through the\n   assembler, and the zero that ends them. */\n";
    t += "#if !defined(__ELF__) && !defined(_WIN64)\n"
         "#error \"embedsrc: this source needs an assembler for ELF or 64-bit Windows\"\n"
         "#endif\n"
         "#if __SIZEOF_INT__ != 4\n#error \"embedsrc: this source needs a 4-byte int\"\n#endif\n";
    // A cache keyed on the preprocessed text sees the bytes change with it:
    // a local symbol, which the object does not keep.
    t += "\t.set .Lembedsrc_sha256_" + hex + ", 0\n";
    if (e.section.empty())
        t += section(".rodata." + e.own, ".rdata$" + e.own);
    else
        t += section(e.section, e.section);
    // The x86-64 ABI aligns an array of 16 bytes or more to 16, which the
    // compiler may count on where it reads one; the C text gets as much.
    t += "\t.balign 16\n";
    if (!e.align.empty())
        t += "\t.balign " + e.align + "\n";
    t += object(e.own, n, all);
    t += e.own + ":\n\t.incbin " + quoted(e.path) + "\n\t.byte 0\n";
    t += section(".rodata." + e.own + "_length", ".rdata$" + e.own + "_length");
    t += "\t.balign 4\n" + object(e.own + "_length", n + "_length", "4");
    t += e.own + "_length:\n\t.long " + all + "\n";
    if (e.runtime) {
        t += "\t.balign __SIZEOF_SIZE_T__\n" +
             object(e.own + "_size", n + "_size", "__SIZEOF_SIZE_T__");
        t += e.own + "_size:\n#if __SIZEOF_SIZE_T__ == 8\n\t.quad " +
             std::to_string(e.size) + "\n#else\n\t.long " + std::to_string(e.size) + "\n#endif\n";
    }
    // An object of the assembler's own asks for an executable stack unless
    // it says otherwise.
    t += "#if defined(__ELF__)\n\t.section .note.GNU-stack,\"\",%progbits\n#endif\n";
    return fwrite(t.data(), 1, t.size(), f) == t.size();
}
