// The emitter over in-memory streams that can be made to fail at any byte.
#include "emit.h"
#include "util.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The emitter reads 21 * 1536 bytes at a time and writes the 138240 bytes
// they become; faults are placed at and around those edges.
constexpr size_t inblock = 21 * 1536;
constexpr size_t outblock = inblock * 4 + inblock / 21 * 6;
constexpr size_t never = size_t(-1);

// A stream over a string whose reads or writes fail once `limit` bytes
// have passed through it.
struct cookie {
    std::string data;
    size_t pos = 0;
    size_t limit = never;
};

ssize_t cookie_read(void *c, char *buf, size_t size)
{
    auto *k = static_cast<cookie *>(c);
    if (k->pos == k->limit)
        return -1;
    size_t n = std::min({size, k->data.size() - k->pos, k->limit - k->pos});
    memcpy(buf, k->data.data() + k->pos, n);
    k->pos += n;
    return ssize_t(n);
}

ssize_t cookie_write(void *c, const char *buf, size_t size)
{
    auto *k = static_cast<cookie *>(c);
    size_t n = std::min(size, k->limit - k->data.size());
    k->data.append(buf, n);
    return ssize_t(n); // 0 is how a cookie stream reports a failed write
}

struct result {
    emit_result r;
    std::string out;
};

result emit(const std::string &in, const std::string &variable, size_t read_limit = never,
            size_t write_limit = never)
{
    cookie ci{in, 0, read_limit}, co{"", 0, write_limit};
    FILE *fi = fopencookie(&ci, "rb", {cookie_read, nullptr, nullptr, nullptr});
    FILE *fo = fopencookie(&co, "w", {nullptr, cookie_write, nullptr, nullptr});
    emit_result r = emit_array(fi, fo, variable.c_str());
    fclose(fi);
    fclose(fo);
    return {r, co.data};
}

struct sized {
    const char *name;
    std::string bytes;
};

std::ostream &operator<<(std::ostream &o, const sized &s)
{
    return o << s.name;
}

class emit_format : public testing::TestWithParam<sized> {};

TEST_P(emit_format, decodes_to_input_with_documented_geometry)
{
    const std::string &in = GetParam().bytes;
    result r = emit(in, "data");
    ASSERT_EQ(r.r, emit_ok);
    EXPECT_EQ(r.out.size(), expected_size(in.size(), 4));
    EXPECT_EQ(geometry_fault(r.out, in.size()), "");
    auto back = decode(r.out, "data");
    ASSERT_TRUE(back);
    EXPECT_TRUE(*back == in);
}

INSTANTIATE_TEST_SUITE_P(
    sizes, emit_format,
    testing::Values(sized{"empty", ""}, sized{"one", "\x7f"}, sized{"s20", random_bytes(20, 1)},
                    sized{"s21", random_bytes(21, 2)}, sized{"s22", random_bytes(22, 3)},
                    sized{"s42", random_bytes(42, 4)}, sized{"s43", random_bytes(43, 5)},
                    sized{"all_byte_values", all_bytes()},
                    sized{"text", "0123456789abcdefABCDEF\"\\\n\r\t?'"},
                    sized{"block_less_one", random_bytes(inblock - 1, 6)},
                    sized{"block", random_bytes(inblock, 7)},
                    sized{"block_plus_one", random_bytes(inblock + 1, 8)},
                    sized{"blocks_and_part", random_bytes(3 * inblock + 10, 9)},
                    sized{"random_4mib", random_bytes(4 << 20, 10)}),
    [](const auto &info) { return std::string(info.param.name); });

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
        result r = emit(c.in, "x");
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
        result r = emit("ab", v);
        EXPECT_EQ(r.r, emit_ok);
        EXPECT_EQ(r.out.size(), expected_size(2, v.size())) << v.substr(0, 20);
        EXPECT_EQ(decode(r.out, v), "ab") << v.substr(0, 20);
    }
}

// Sizes of input read, or output written, after which the stream fails.
std::vector<size_t> edges(size_t block)
{
    return {0, 1, 20, 21, 22, block - 1, block, block + 1, 2 * block, 2 * block + 21};
}

TEST(emit_faults, read_error_is_reported_wherever_it_strikes)
{
    std::string in = random_bytes(3 * inblock, 11);
    for (size_t n : edges(inblock)) {
        result r = emit(in, "x", n);
        EXPECT_EQ(r.r, emit_read_error) << "read fails after " << n;
    }
    // Failing instead of ending, right after the last byte.
    EXPECT_EQ(emit(in, "x", in.size()).r, emit_read_error);
}

TEST(emit_faults, write_error_is_reported_wherever_it_strikes)
{
    std::string in = random_bytes(3 * inblock, 12);
    size_t total = expected_size(in.size(), 1);
    std::vector<size_t> at = edges(outblock);
    for (size_t header : {41, 42, 43, 44, 45})
        at.push_back(header);
    for (size_t end : {total - 54, total - 1})
        at.push_back(end);
    for (size_t n : at) {
        result r = emit(in, "x", never, n);
        EXPECT_EQ(r.r, emit_write_error) << "write fails after " << n;
        EXPECT_EQ(r.out.size(), n);
    }
    EXPECT_EQ(emit(in, "x", never, total).r, emit_ok) << "output that just fits";
}

} // namespace
