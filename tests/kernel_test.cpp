// Each kernel called directly, against the table kernel and the decoder.
#include "kernel.h"
#include "util.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class kernel_lines : public testing::TestWithParam<named_kernel> {
protected:
    void SetUp() override
    {
        if (!kernel_supported(GetParam().k))
            GTEST_SKIP() << "this processor or build lacks the " << GetParam().name << " kernel";
    }
};

// The bytes a run of whole lines stands for, read back as the array a
// compiler would see.
std::optional<std::string> lines_decoded(const std::string &text)
{
    return decode("extern const unsigned char v_mpg_k[] = \n   \"" + text +
                      "\";\n\nextern const int v_mpg_k_length = sizeof(v_mpg_k);\n\n",
                  "k");
}

// Runs k over in, from a heap block of exactly its size at a given
// misalignment into one that is guarded on both sides, so that a read past
// the input trips the sanitizer and a write past the output shows.
std::string run_lines(kernel k, const std::string &in, size_t shift)
{
    size_t lines = in.size() / width;
    auto src = std::make_unique<unsigned char[]>(in.size() + shift);
    memcpy(src.get() + shift, in.data(), in.size());
    const size_t guard = 64;
    std::string out(guard + lines * linelen + guard + shift, '#');
    char *at = out.data() + guard + shift;
    char *end = encode_lines(k, src.get() + shift, lines, at);
    EXPECT_EQ(end - at, ptrdiff_t(lines * linelen));
    std::string text = out.substr(guard + shift, lines * linelen);
    out.erase(guard + shift, lines * linelen);
    EXPECT_EQ(out, std::string(out.size(), '#')) << "written outside the lines";
    return text;
}

TEST_P(kernel_lines, every_byte_value_at_every_position_decodes)
{
    std::string in;
    for (int i = 0; i < 256; i++)
        for (int j = 0; j < width; j++)
            in += char(i + 11 * j);
    std::string text = run_lines(GetParam().k, in, 0);
    EXPECT_EQ(lines_decoded(text), in);
    EXPECT_TRUE(text == run_lines(kernel_scalar, in, 0));
}

// The vector loops step several lines at a time and leave the last one to
// the table kernel; every count up to past two steps, at every alignment.
TEST_P(kernel_lines, any_count_at_any_alignment_matches_scalar)
{
    for (size_t lines = 0; lines <= 12; lines++) {
        std::string in = random_bytes(lines * width, unsigned(lines));
        std::string want = run_lines(kernel_scalar, in, 0);
        ASSERT_EQ(lines_decoded(want), in);
        for (size_t shift = 0; shift < 33; shift++)
            ASSERT_TRUE(run_lines(GetParam().k, in, shift) == want)
                << lines << " lines, shifted by " << shift;
    }
}

INSTANTIATE_TEST_SUITE_P(kernels, kernel_lines, testing::ValuesIn(kernels),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(kernel_pick, runs_here)
{
    EXPECT_TRUE(kernel_supported(kernel_pick()));
}

} // namespace
