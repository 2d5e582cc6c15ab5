// Generated sources compiled by real C and C++ compilers, linked with a
// checker that compares the array with the file it came from.
#include "util.h"

#include <gtest/gtest.h>

namespace {

struct compiler {
    const char *name;
    std::vector<std::string> cmd; // compiles the sources that follow as one language
};

std::ostream &operator<<(std::ostream &o, const compiler &c)
{
    return o << c.name;
}

class compiled : public testing::TestWithParam<compiler> {};

TEST_P(compiled, array_matches_file_and_length_is_size_plus_one)
{
    tmpdir dir;
    struct {
        const char *name;
        std::string bytes;
    } inputs[] = {{"empty", ""},
                  {"nul", std::string(1, '\0')},
                  {"line", random_bytes(21, 1)},
                  {"all_byte_values", all_bytes() + all_bytes()},
                  {"random", random_bytes(300000, 2)}};
    for (auto &in : inputs) {
        SCOPED_TRACE(in.name);
        spit(dir / "in", in.bytes);
        ASSERT_EQ(run({{EMBEDSRC_BIN, "blob", "in", "blob.c"}, "", dir.path}).status, 0);

        std::vector<std::string> cmd = GetParam().cmd;
        for (std::string a : {"-Wall", "-Wextra", "-o", "check", "blob.c", CHECK_SRC})
            cmd.push_back(a);
        proc cc = run({cmd, "", dir.path});
        ASSERT_EQ(cc.status, 0) << cc.err;

        proc check = run({{"./check", "in"}, "", dir.path});
        EXPECT_EQ(check.status, 0) << check.out;
    }
}

INSTANTIATE_TEST_SUITE_P(languages, compiled,
                         testing::Values(compiler{"c", {C_COMPILER, "-x", "c"}},
                                         compiler{"cxx", {CXX_COMPILER, "-x", "c++"}}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
