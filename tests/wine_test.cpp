// The tool built for Windows, one build per kernel, run under wine on real
// files: what each run prints, its status and what it leaves. The expected
// source is what the Linux tool writes, with CR LF for each line feed.
//
//   embedsrc_wine_tests <wine> <folder with scalar/, ssse3/ and avx2/>
//
// Wine reports a Unix symbolic link as a plain file, so the cases about
// symbolic links cannot be run here.

#include "util.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string wine, builds;
const std::string linux_tool = EMBEDSRC_BIN;

std::string crlf(const std::string &s)
{
    std::string r;
    for (char c : s) {
        if (c == '\n')
            r += '\r';
        r += c;
    }
    return r;
}

// What becomes of the output file.
enum result { converted, emptied, absent, untouched };

struct wcase {
    const char *name;
    size_t size;                   // random bytes in the input
    std::string input;             // its name; link.bin is a hard link to it
    std::vector<std::string> args; // after the tool's own name
    int status;
    const char *message; // printed, with \n for each line end; null: the usage text
    std::string output;  // the file the case checks
    result left;
    std::string old = ""; // the output's contents before the run
    bool limit = false;   // under a file-size limit, with SIGXFSZ ignored
};

std::ostream &operator<<(std::ostream &o, const wcase &c)
{
    return o << c.name;
}

const std::string ru = "данные-日本";

const wcase cases[] = {
    {"empty", 0, "in.bin", {"x", "in.bin", "out.c"}, 0, "", "out.c", converted},
    {"one", 1, "in.bin", {"x", "in.bin", "out.c"}, 0, "", "out.c", converted},
    {"line", 21, "in.bin", {"x", "in.bin", "out.c"}, 0, "", "out.c", converted},
    {"line_and_one", 22, "in.bin", {"x", "in.bin", "out.c"}, 0, "", "out.c", converted,
     std::string(5000, 'o')},
    {"blocks", 3 * 32768 + 7, "in.bin", {"logo", "in.bin", "out.c"}, 0, "", "out.c",
     converted},
    {"names_outside_ansi", 100, ru + ".bin", {ru, ru + ".bin", ru + ".c"}, 0, "", ru + ".c",
     converted},
    {"missing_input", 0, "in.bin", {"x", "missing.bin", "out.c"}, 255, "Error opening files\n",
     "out.c", emptied, "old"},
    {"same_name", 50, "in.bin", {"x", "in.bin", "in.bin"}, 255,
     "Input and output are the same file\n", "in.bin", untouched},
    {"same_file_dot", 50, "in.bin", {"x", "in.bin", ".\\in.bin"}, 255,
     "Input and output are the same file\n", "in.bin", untouched},
    {"same_file_hard_link", 50, "in.bin", {"x", "in.bin", "link.bin"}, 255,
     "Input and output are the same file\n", "in.bin", untouched},
    {"no_arguments", 0, "in.bin", {}, 255, nullptr, "out.c", absent},
    {"two_arguments", 0, "in.bin", {"x", "in.bin"}, 255, nullptr, "out.c", absent},
    {"four_arguments", 0, "in.bin", {"x", "in.bin", "out.c", "y"}, 255, nullptr, "out.c", absent},
    {"failed_write", 3 * 32768, "in.bin", {"x", "in.bin", "out.c"}, 255,
     "Error writing output file\n", "out.c", absent, "old", true},
};

class windows : public testing::Test {
protected:
    tmpdir dir;
    std::string exe;

    // The build pinned to k, skipped where the processor lacks k.
    void use(const named_kernel &k)
    {
        if (!kernel_supported(k.k))
            GTEST_SKIP() << "the processor has no " << k.name;
        exe = builds + "/" + k.name + "/embedsrc.exe";
        ASSERT_TRUE(fs::exists(exe)) << exe;
    }

    spawn tool(const std::vector<std::string> &args, std::function<void()> setup = nullptr)
    {
        std::vector<std::string> argv = {wine, exe};
        argv.insert(argv.end(), args.begin(), args.end());
        return {argv, "", dir.path, std::nullopt, setup};
    }
};

// One case with one kernel.
struct param {
    const named_kernel *k;
    const wcase *c;
};
std::ostream &operator<<(std::ostream &o, const param &p)
{
    return o << p.k->name << " " << p.c->name;
}

class table : public windows, public testing::WithParamInterface<param> {
    void SetUp() override { use(*GetParam().k); }
};

TEST_P(table, run)
{
    const wcase &c = *GetParam().c;
    std::string in = random_bytes(c.size, unsigned(c.size) + 1);
    spit(dir / c.input, in);
    ASSERT_EQ(link((dir / c.input).c_str(), (dir / "link.bin").c_str()), 0);
    if (!c.old.empty())
        spit(dir / c.output, c.old);

    std::function<void()> limit = [] {
        rlimit r = {65536, 65536};
        setrlimit(RLIMIT_FSIZE, &r);
        signal(SIGXFSZ, SIG_IGN);
    };
    proc p = run(tool(c.args, c.limit ? limit : nullptr));

    EXPECT_EQ(p.status, c.status);
    EXPECT_EQ(p.err, "");
    if (c.message) {
        EXPECT_EQ(p.out, crlf(c.message));
    } else {
        // The name wine started us by, in both places.
        std::string mid = " - convert binary file to C code\r\n\r\nusage: ";
        size_t at = p.out.find(mid);
        ASSERT_NE(at, std::string::npos) << p.out;
        std::string name = p.out.substr(0, at);
        EXPECT_EQ(p.out, name + mid + name + " variable inputfile outputfile\r\n");
    }
    fs::path out = dir / c.output;
    switch (c.left) {
    case converted: {
        proc l = run({{linux_tool, c.args[0], c.input, "linux.c"}, "", dir.path});
        ASSERT_EQ(l.status, 0) << l.out;
        EXPECT_EQ(slurp(out), crlf(slurp(dir / "linux.c")));
        break;
    }
    case emptied:
        EXPECT_EQ(slurp(out), "");
        break;
    case absent:
        EXPECT_FALSE(fs::exists(out));
        break;
    case untouched:
        EXPECT_EQ(slurp(out), in);
        break;
    }
}

std::vector<param> all()
{
    std::vector<param> v;
    for (auto &k : kernels)
        for (auto &c : cases)
            v.push_back({&k, &c});
    return v;
}

INSTANTIATE_TEST_SUITE_P(wine, table, testing::ValuesIn(all()),
                         [](const testing::TestParamInfo<param> &i) {
                             return std::string(i.param.k->name) + "_" + i.param.c->name;
                         });

// Ctrl-C while the tool waits for more input, a FIFO that we hold open:
// wine makes SIGINT a console Ctrl-C, and the run ends with the low byte of
// STATUS_CONTROL_C_EXIT, the output removed.
class ctrl_c : public windows, public testing::WithParamInterface<named_kernel> {
    void SetUp() override { use(GetParam()); }
};

TEST_P(ctrl_c, removes_the_output)
{
    fs::path fifo = dir / "in.fifo", out = dir / "out.c";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    int w = open(fifo.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(w, 0);
    // A whole block and part of the next, within the FIFO's buffer.
    std::string in = random_bytes(40000, 3);
    ASSERT_EQ(write(w, in.data(), in.size()), ssize_t(in.size()));

    child c = start(tool({"x", "in.fifo", "out.c"}));
    // The output exists once the handler is in place; it is written and
    // then the run waits for the rest of the input.
    int st;
    while (!fs::exists(out) && waitpid(c.pid, &st, WNOHANG) == 0)
        usleep(10000);
    ASSERT_TRUE(fs::exists(out)) << "the run ended before it opened its output";
    kill(c.pid, SIGINT);
    proc p = finish(c);
    close(w);

    EXPECT_EQ(p.status, 58);
    EXPECT_EQ(p.out, "");
    EXPECT_EQ(p.err, "");
    // The file goes with the run's last handle, which the wine server closes
    // a moment after the process has ended.
    for (int i = 0; i < 500 && fs::exists(out); i++)
        usleep(10000);
    EXPECT_FALSE(fs::exists(out));
}

INSTANTIATE_TEST_SUITE_P(wine, ctrl_c, testing::ValuesIn(kernels),
                         [](const testing::TestParamInfo<named_kernel> &i) {
                             return std::string(i.param.name);
                         });

} // namespace

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (argc != 3) {
        fprintf(stderr, "usage: %s wine builds\n", argv[0]);
        return 2;
    }
    wine = argv[1];
    builds = argv[2];
    return RUN_ALL_TESTS();
}
