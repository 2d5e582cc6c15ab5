// Helpers shared by the tests: an independent decoder of the generated
// source, test data, temporary folders and a real child process.
#pragma once

#include "emit.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <sys/types.h>
#include <ostream>
#include <string>
#include <vector>

// The bytes held by the generated array, read back by parsing the source as
// a C compiler would see the literal, or nothing if the text is not exactly
// header, quoted escapes and trailer for `variable`.
std::optional<std::string> decode(const std::string &src, const std::string &variable);

// The documented size of the output for n bytes and a name of len characters.
size_t expected_size(size_t n, size_t len);

// Lines of the generated literal that break the 21-escape geometry, or "".
std::string geometry_fault(const std::string &src, const std::string &variable, size_t n);

// Runs emit_array from and to memory with kernel k. Reading fails once
// read_limit bytes have been read, writing once write_limit bytes have been
// written; the write call numbered failing_write (from 0) fails alone, and
// the ones after it succeed again.
constexpr size_t never = size_t(-1);
struct emitted {
    emit_result r;
    std::string out;
    size_t writes; // write calls made before emit_array returned
};
emitted emit(const std::string &in, const std::string &variable, size_t read_limit = never,
             size_t write_limit = never, kernel k = kernel_pick(),
             size_t failing_write = never);

// Every kernel, by name, for the tests that run each of them.
struct named_kernel {
    kernel k;
    const char *name;
};
inline constexpr named_kernel kernels[] = {
    {kernel_scalar, "scalar"}, {kernel_ssse3, "ssse3"}, {kernel_avx2, "avx2"}};
inline std::ostream &operator<<(std::ostream &o, const named_kernel &k)
{
    return o << k.name;
}

std::string random_bytes(size_t n, unsigned seed);
std::string all_bytes(); // 0x00 to 0xff in order

std::string slurp(const std::filesystem::path &p);
void spit(const std::filesystem::path &p, const std::string &data);

// A fresh folder in parent, removed with everything in it at the end of
// its scope.
struct tmpdir {
    std::filesystem::path path;
    explicit tmpdir(const std::filesystem::path &parent = std::filesystem::temp_directory_path());
    ~tmpdir();
    std::filesystem::path operator/(const std::string &name) const { return path / name; }
};

struct proc {
    int status; // exit status, or 128 + signal
    std::string out, err;
    int signal; // the signal that ended it, 0 if it exited: 130 may be either
};

struct spawn {
    std::vector<std::string> argv; // argv[0] is what the program sees
    std::string path;              // what is run; argv[0] when empty
    std::filesystem::path cwd;
    std::optional<std::string> in; // fed through a pipe; /dev/null otherwise
    std::function<void()> setup;   // runs in the child before exec
};

proc run(const spawn &s);

// A child started without waiting, for tests that act on it mid-run.
struct child {
    pid_t pid;
    int in, out, err; // our ends of its pipes; in is -1 without s.in
};
child start(const spawn &s);
// Feeds it `in`, if given, collects what it prints and waits for its end.
proc finish(const child &c, const std::string *in = nullptr);
