// The emitter over in-memory streams that can be made to fail at any byte.
#include "emit.h"
#include "util.h"

#include <gtest/gtest.h>

namespace {

// The emitter reads 32 KiB at a time, which ends a block 8 bytes into a
// line, and writes what each block becomes; faults are placed at and around
// those edges.
constexpr size_t inblock = 32768;

struct sized {
    const char *name;
    std::string bytes;
};

std::ostream &operator<<(std::ostream &o, const sized &s)
{
    return o << s.name;
}

// Each kernel on each input; the scalar kernel is the reference.
class emit_format : public testing::TestWithParam<std::tuple<named_kernel, sized>> {};

TEST_P(emit_format, decodes_to_input_with_documented_geometry)
{
    kernel k = std::get<0>(GetParam()).k;
    if (!kernel_supported(k))
        GTEST_SKIP() << "this processor or build lacks the " << std::get<0>(GetParam()).name
                     << " kernel";
    const std::string &in = std::get<1>(GetParam()).bytes;
    emitted r = emit(in, "data", never, never, k);
    ASSERT_EQ(r.r, emit_ok);
    EXPECT_EQ(r.out.size(), expected_size(in.size(), 4));
    EXPECT_EQ(geometry_fault(r.out, "data", in.size()), "");
    auto back = decode(r.out, "data");
    ASSERT_TRUE(back);
    EXPECT_TRUE(*back == in);
    EXPECT_TRUE(r.out == emit(in, "data", never, never, kernel_scalar).out);
}

// Byte j of line i is (i + 11 j) mod 256, so every position of a line sees
// every byte value.
std::string every_value_everywhere()
{
    std::string s;
    for (int i = 0; i < 256; i++)
        for (int j = 0; j < 21; j++)
            s += char(i + 11 * j);
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    sizes, emit_format,
    testing::Combine(testing::ValuesIn(kernels), testing::Values(
                    sized{"empty", ""}, sized{"one", "\x7f"}, sized{"s20", random_bytes(20, 1)},
                    sized{"s21", random_bytes(21, 2)}, sized{"s22", random_bytes(22, 3)},
                    sized{"s42", random_bytes(42, 4)}, sized{"s43", random_bytes(43, 5)},
                    sized{"all_byte_values", all_bytes()},
                    sized{"every_value_at_every_position", every_value_everywhere()},
                    sized{"s189", random_bytes(9 * 21, 16)},
                    sized{"s197", random_bytes(9 * 21 + 8, 17)},
                    sized{"text", "0123456789abcdefABCDEF\"\\\n\r\t?'"},
                    sized{"block_less_one", random_bytes(inblock - 1, 6)},
                    sized{"block", random_bytes(inblock, 7)},
                    sized{"block_plus_one", random_bytes(inblock + 1, 8)},
                    sized{"blocks_and_part", random_bytes(3 * inblock + 10, 9)},
                    // 21 blocks end at each of the 21 positions of a line.
                    sized{"block_edges_at_every_position", random_bytes(21 * inblock + 3, 18)},
                    // The last read completes the line a block left at 8
                    // escapes, to 20 of its 21: no break may follow.
                    sized{"block_then_line_of_20", random_bytes(inblock + 12, 19)},
                    sized{"random_4mib", random_bytes(4 << 20, 10)})),
    [](const auto &info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

TEST(emit_text, exact_output_for_small_inputs)
{
    struct {
        std::string in, out;
    } cases[] = {
        {"", "extern const unsigned char v_mpg_x[] = \n   \"\";\n\n"
             "extern const int v_mpg_x_length = sizeof(v_mpg_x);\n\n"},
        {std::string(1, '\0'), "extern const unsigned char v_mpg_x[] = \n   \"\\x00\";\n\n"
                               "extern const int v_mpg_x_length = sizeof(v_mpg_x);\n\n"},
        {"\n\"\\\xff" "Aa0" + std::string(15, 'z') + "-.",
         "extern const unsigned char v_mpg_x[] = \n"
         "   \"\\x0a\\x22\\x5c\\xff\\x41\\x61\\x30\\x7a\\x7a\\x7a\\x7a\\x7a\\x7a\\x7a\\x7a\\x7a\\x7a"
         "\\x7a\\x7a\\x7a\\x7a\"\n"
         "   \"\\x7a\\x2d\\x2e\";\n\n"
         "extern const int v_mpg_x_length = sizeof(v_mpg_x);\n\n"},
    };
    for (auto &c : cases) {
        emitted r = emit(c.in, "x");
        EXPECT_EQ(r.r, emit_ok);
        EXPECT_EQ(r.out, c.out);
    }
    EXPECT_EQ(emit("", "x").out.size(), 100u);
    EXPECT_EQ(emit(std::string(1, '\0'), "x").out.size(), 104u);
}

TEST(emit_text, variable_is_written_verbatim_never_as_a_format)
{
    for (std::string v : {std::string("%s%n%x"), std::string("not-an-identifier"),
                          std::string("Logo_2"), std::string(100000, 'v')}) {
        emitted r = emit("ab", v);
        EXPECT_EQ(r.r, emit_ok);
        EXPECT_EQ(r.out.size(), expected_size(2, v.size())) << v.substr(0, 20);
        EXPECT_EQ(decode(r.out, v), "ab") << v.substr(0, 20);
    }
}

// Every offset in [from, to).
void add_range(std::vector<size_t> &v, size_t from, size_t to)
{
    for (size_t k = from; k < to; k++)
        v.push_back(k);
}

TEST(emit_faults, read_error_is_reported_at_every_offset)
{
    std::string small = random_bytes(100, 11);
    for (size_t n = 0; n <= small.size(); n++)
        EXPECT_EQ(emit(small, "x", n).r, emit_read_error) << "read fails after " << n;

    std::string big = random_bytes(3 * inblock, 12);
    std::vector<size_t> at;
    for (size_t edge : {inblock, 2 * inblock, 3 * inblock})
        add_range(at, edge - 42, edge + 1);
    for (size_t n : at)
        EXPECT_EQ(emit(big, "x", n).r, emit_read_error) << "read fails after " << n;
}

TEST(emit_faults, write_error_is_reported_at_every_offset)
{
    struct {
        std::string in, variable;
    } cases[] = {{random_bytes(100, 13), "x"},
                 {random_bytes(2 * inblock + 50, 14), "x"},
                 {random_bytes(5000, 15), std::string(5000, 'v')}};
    for (auto &c : cases) {
        size_t total = expected_size(c.in.size(), c.variable.size());
        std::vector<size_t> at;
        if (total < 2000) {
            add_range(at, 0, total);
        } else {
            // The header and trailer, and a few lines either side of each
            // output block.
            add_range(at, 0, c.variable.size() + 400);
            add_range(at, total - 2 * c.variable.size() - 400, total);
            for (size_t n = inblock; n < c.in.size(); n += inblock) {
                // The header and the text of n bytes, without the trailer.
                size_t edge = expected_size(n, c.variable.size()) - 54 - 2 * c.variable.size();
                add_range(at, edge - 270, std::min(total, edge + 270));
            }
        }
        for (size_t n : at) {
            emitted r = emit(c.in, c.variable, never, n);
            ASSERT_EQ(r.r, emit_write_error) << "write fails after " << n << " of " << total;
            ASSERT_EQ(r.out.size(), n);
        }
        EXPECT_EQ(emit(c.in, c.variable, never, total).r, emit_ok) << "output that just fits";
    }
}

// A sink may fail one write and take the next ones again (a full disk that
// someone clears); the data of the failed call is lost all the same.
TEST(emit_faults, one_failed_write_call_is_reported_and_ends_the_run)
{
    struct {
        const char *name;
        std::string in, variable;
    } cases[] = {{"small", random_bytes(100, 16), "x"},
                 {"blocks", random_bytes(3 * inblock + 10, 17), "x"},
                 {"name_longer_than_the_buffer", random_bytes(100, 18), std::string(20000, 'v')}};
    for (auto &c : cases) {
        size_t calls = emit(c.in, c.variable).writes;
        ASSERT_GT(calls, 0u) << c.name;
        for (size_t w = 0; w < calls; w++) {
            emitted r = emit(c.in, c.variable, never, never, kernel_pick(), w);
            EXPECT_EQ(r.r, emit_write_error) << c.name << ": write call " << w << " of " << calls;
            EXPECT_EQ(r.writes, w + 1) << c.name << ": went on writing after call " << w;
        }
    }
}

} // namespace
