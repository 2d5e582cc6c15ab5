// Fuzzes the emitter: any bytes under any name must decode back exactly at
// the documented size, every kernel must write what the table kernel
// writes, and a read or write failure at any point must be reported, never
// passed off as success.
//
// Input: one byte picking the case and how often the data repeats (so that
// a few short inputs reach past the emitter's blocks), three giving the failure
// offset, one giving the name's length, the name, then the data.
#include "util.h"

#include <cstdint>
#include <cstdlib>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p, size_t size)
{
    if (size < 5)
        return -1;
    int mode = (p[0] & 3) % 3;
    size_t reps = p[0] < 0xc0 ? 1 : 1 + size_t(p[0] >> 2 & 15) * 512; // mostly once
    size_t at = size_t(p[1]) << 16 | size_t(p[2]) << 8 | p[3];
    size_t len = std::min<size_t>(p[4] % 64, size - 5);
    std::string variable(reinterpret_cast<const char *>(p + 5), len);
    for (char &c : variable)
        if (c == '\0')
            c = '_'; // a command-line argument cannot hold a NUL
    std::string in;
    for (size_t k = 0; k < reps && in.size() < 150000; k++)
        in.append(reinterpret_cast<const char *>(p + 5 + len), size - 5 - len);
    size_t total = expected_size(in.size(), len);

    bool ok = true;
    if (mode == 0) {
        emitted r = emit(in, variable, never, never, kernel_scalar);
        ok = r.r == emit_ok && r.out.size() == total && decode(r.out, variable) == in &&
             geometry_fault(r.out, variable, in.size()).empty();
        // Every other kernel the processor has must write the same bytes.
        for (auto &k : kernels)
            if (ok && k.k != kernel_scalar && kernel_supported(k.k))
                ok = emit(in, variable, never, never, k.k).out == r.out;
    } else if (mode == 1) {
        emitted r = emit(in, variable, at);
        ok = r.r == (at <= in.size() ? emit_read_error : emit_ok);
    } else {
        emitted r = emit(in, variable, never, at);
        ok = at < total ? r.r == emit_write_error && r.out.size() == at
                        : r.r == emit_ok && r.out.size() == total;
    }
    if (!ok) {
        fprintf(stderr, "wrong result: case %d, failure at %zu, %zu bytes, name of %zu\n",
                mode, at, in.size(), len);
        abort();
    }
    return 0;
}
