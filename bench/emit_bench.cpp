// The emitter alone: random bytes from memory into a sink that only counts,
// so the figure is the cost of the conversion without the kernel's copies.
#include "emit.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

ssize_t count(void *c, const char *, size_t size)
{
    *static_cast<size_t *>(c) += size;
    return ssize_t(size);
}

void emit_array_bytes(benchmark::State &state)
{
    std::string in(size_t(state.range(0)), '\0');
    std::mt19937 g(1);
    for (auto &c : in)
        c = char(g());
    size_t written = 0;
    FILE *fi = fmemopen(in.data(), in.size(), "rb");
    FILE *fo = fopencookie(&written, "w", {nullptr, count, nullptr, nullptr});
    for (auto _ : state) {
        rewind(fi);
        if (emit_array(fi, fo, "bench") != emit_ok)
            state.SkipWithError("emit_array failed");
    }
    fclose(fi);
    fclose(fo);
    benchmark::DoNotOptimize(written);
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

BENCHMARK(emit_array_bytes)->Arg(64 << 10)->Arg(1 << 20)->Arg(16 << 20);

} // namespace
