// The tool built for Windows, one build per kernel, run under wine on real
// files: what each run prints, its status and what it leaves. The expected
// source is what the Linux tool writes, with CR LF for each line feed.
//
//   embedsrc_wine_tests <wine> <folder with scalar/, ssse3/ and avx2/>
//
// Wine reports a Unix symbolic link as a plain file, so the cases about
// symbolic links cannot be run here.
//
// Wine itself can hang: a console handler that ends the process while the
// main thread is in a file call deadlocks in its NtTerminateProcess, about
// 2 runs in 1,500. So each run is bounded; a hung run's process group is
// killed, the hang reported as wine's and the case run once more. So is a
// run that wine could not start: its loader then ends with status 1 a few
// milliseconds in, having printed at most its own "wine: ..." line (as
// for a prefix that is not ours, or a server it cannot reach or start).
// The tool never ends with 1: its runs end with 0, 255, Ctrl-C's 58 or an
// exception's code, and it prints its messages on standard output. A
// kernel's wrong output or crash still fails the case.

#include "util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <mutex>
#include <poll.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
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

// Whether wine could not start the run that ended so.
bool unstarted(const proc &p)
{
    return p.status == 1 && p.out.empty() && (p.err.empty() || p.err.rfind("wine", 0) == 0);
}

// What a child ends with, or nothing, said, if wine could not start it or
// it ran past the bound and its process group was killed. The bound is far
// longer than any case takes.
std::optional<proc> bounded(const child &c)
{
    std::mutex m;
    std::condition_variable cv;
    bool done = false, hung = false;
    std::thread dog([&] {
        std::unique_lock<std::mutex> l(m);
        if (!cv.wait_for(l, std::chrono::seconds(120), [&] { return done; })) {
            hung = true;
            kill(-c.pid, SIGKILL);
        }
    });
    proc p = finish(c);
    {
        std::lock_guard<std::mutex> l(m);
        done = true;
    }
    cv.notify_one();
    dog.join();
    if (hung) {
        std::cout << "wine hung\n";
        return std::nullopt;
    }
    if (unstarted(p)) {
        std::cout << "wine could not start the run (status 1): " << p.err << "\n";
        return std::nullopt;
    }
    return p;
}

// Runs a case, which returns false when wine hung or could not start a
// run, and once more if it did.
void retried(const std::function<bool()> &once)
{
    for (int k = 0; k < 2; k++) {
        if (once())
            return;
        if (k == 0)
            std::cout << "the case once more\n";
    }
    FAIL() << "wine failed the case twice";
}

// Dated to the epoch, so that make and ninja see it older than any input.
bool emptied_and_dated(const fs::path &p)
{
    struct stat st;
    return stat(p.c_str(), &st) == 0 && st.st_size == 0 && st.st_mtim.tv_sec == 0 &&
           st.st_mtim.tv_nsec == 0;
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
    bool linked = false;  // the old output has a second hard link, other.c,
                          // which a failed run must leave empty and dated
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
    // The run writes 64 KiB before the limit, and the other link must lose
    // them.
    {"failed_write_hard_linked", 3 * 32768, "in.bin", {"x", "in.bin", "out.c"}, 255,
     "Error writing output file\n", "out.c", absent, "old", true, true},
    // Reading the wine server's memory at 0 fails at once, while the header
    // is still in the stream's buffer, which must never reach the file.
    {"read_error_hard_linked", 0, "in.bin", {"x", "Z:\\proc\\self\\mem", "out.c"}, 255,
     "Error reading input file\n", "out.c", absent, "old", false, true},
    {"nul_output", 100, "in.bin", {"x", "in.bin", "NUL"}, 0, "", "NUL", absent},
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

    // A run in a process group of its own, which a hang's bound kills.
    spawn tool(const std::vector<std::string> &args, std::function<void()> setup = nullptr)
    {
        std::vector<std::string> argv = {wine, exe};
        argv.insert(argv.end(), args.begin(), args.end());
        return {argv, "", dir.path, std::nullopt, [setup] {
                    setpgid(0, 0);
                    if (setup)
                        setup();
                }};
    }

    // The folder emptied for a case's second try.
    void clear()
    {
        for (auto &e : fs::directory_iterator(dir.path))
            fs::remove_all(e.path());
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

protected:
    bool once(const wcase &c);
};

bool table::once(const wcase &c)
{
    std::string in = random_bytes(c.size, unsigned(c.size) + 1);
    spit(dir / c.input, in);
    fs::create_hard_link(dir / c.input, dir / "link.bin");
    if (!c.old.empty())
        spit(dir / c.output, c.old);
    if (c.linked)
        fs::create_hard_link(dir / c.output, dir / "other.c");

    std::function<void()> limit = [] {
        rlimit r = {65536, 65536};
        setrlimit(RLIMIT_FSIZE, &r);
        signal(SIGXFSZ, SIG_IGN);
    };
    std::optional<proc> r = bounded(start(tool(c.args, c.limit ? limit : nullptr)));
    if (!r)
        return false;
    proc &p = *r;

    EXPECT_EQ(p.status, c.status);
    EXPECT_EQ(p.err, "");
    if (c.message) {
        EXPECT_EQ(p.out, crlf(c.message));
    } else {
        // The name wine started us by, in both places.
        std::string mid = " - convert binary file to C code\r\n\r\nusage: ";
        size_t at = p.out.find(mid);
        EXPECT_NE(at, std::string::npos) << p.out;
        std::string name = p.out.substr(0, std::min(at, p.out.size()));
        EXPECT_EQ(p.out, name + mid + name + " variable inputfile outputfile\r\n");
    }
    fs::path out = dir / c.output;
    switch (c.left) {
    case converted: {
        proc l = run({{linux_tool, c.args[0], c.input, "linux.c"}, "", dir.path});
        EXPECT_EQ(l.status, 0) << l.out;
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
    if (c.linked)
        EXPECT_TRUE(emptied_and_dated(dir / "other.c")) << slurp(dir / "other.c").size() << " bytes";
    return true;
}

TEST_P(table, run)
{
    retried([&] {
        clear();
        return once(*GetParam().c);
    });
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
// STATUS_CONTROL_C_EXIT, the output removed. A second hard link to an old
// output is left empty and dated: neither the bytes written nor those
// still in the stream's buffer reach it.
class ctrl_c : public windows, public testing::WithParamInterface<named_kernel> {
    void SetUp() override { use(GetParam()); }

protected:
    bool once(bool linked)
    {
        fs::path fifo = dir / "in.fifo", out = dir / "out.c", other = dir / "other.c";
        if (linked) {
            spit(out, "old");
            fs::create_hard_link(out, other);
        }
        if (mkfifo(fifo.c_str(), 0644) != 0)
            throw std::runtime_error("mkfifo");
        int w = open(fifo.c_str(), O_RDWR | O_CLOEXEC);
        // A whole block and part of the next, within the FIFO's buffer.
        std::string in = random_bytes(40000, 3);
        if (w < 0 || write(w, in.data(), in.size()) != ssize_t(in.size()))
            throw std::runtime_error("cannot fill the FIFO");

        child c = start(tool({"x", "in.fifo", "out.c"}));
        // The first block's source is written, more than the stream holds,
        // and then the run waits for the rest of the input.
        auto written = [&] {
            struct stat st;
            return stat(out.c_str(), &st) == 0 && st.st_size >= 4 * 32768;
        };
        int st;
        for (int i = 0; i < 6000 && !written() && waitpid(c.pid, &st, WNOHANG) == 0; i++)
            usleep(10000);
        bool ready = written();
        kill(ready ? c.pid : -c.pid, ready ? SIGINT : SIGKILL);
        std::optional<proc> p = bounded(c);
        close(w);
        if (!p)
            return false;
        EXPECT_TRUE(ready) << "the run never wrote its first block";
        EXPECT_EQ(p->status, 58);
        EXPECT_EQ(p->out, "");
        EXPECT_EQ(p->err, "");
        // The file goes with the run's last handle, which the wine server
        // closes a moment after the process has ended.
        for (int i = 0; i < 500 && fs::exists(out); i++)
            usleep(10000);
        EXPECT_FALSE(fs::exists(out));
        if (linked)
            EXPECT_TRUE(emptied_and_dated(other)) << slurp(other).size() << " bytes";
        return true;
    }
};

TEST_P(ctrl_c, removes_the_output)
{
    retried([&] {
        clear();
        return once(false);
    });
}

TEST_P(ctrl_c, empties_and_dates_a_hard_linked_output)
{
    retried([&] {
        clear();
        return once(true);
    });
}

INSTANTIATE_TEST_SUITE_P(wine, ctrl_c, testing::ValuesIn(kernels),
                         [](const testing::TestParamInfo<named_kernel> &i) {
                             return std::string(i.param.name);
                         });

// The build with the test shims, which act when their variables are set.
class shims : public windows {
    void SetUp() override
    {
        exe = builds + "/shims/embedsrc.exe";
        ASSERT_TRUE(fs::exists(exe)) << exe;
    }

protected:
    spawn with(const std::vector<std::string> &args, const std::string &var,
               const std::string &value)
    {
        return tool(args, [var, value] { setenv(var.c_str(), value.c_str(), 1); });
    }
};

// Ctrl-C while the writer is part-way through a write and still writing,
// its writes going out in small pieces (slow_write.c): it is stopped
// before the file is discarded, so that no byte written after the discard
// reaches a second hard link, which is left empty and dated.
TEST_F(shims, ctrl_c_mid_write_leaves_a_hard_linked_output_empty_and_dated)
{
    retried([&] {
        clear();
        const fs::path out = dir / "out.c", keep = dir / "keep.c";
        spit(dir / "in.bin", random_bytes(1 << 20, 12));
        spit(out, "old");
        fs::create_hard_link(out, keep);
        child c = start(with({"x", "in.bin", "out.c"}, "EMBEDSRC_SLOW_WRITE", "1"));
        auto writing = [&] {
            struct stat st;
            return stat(keep.c_str(), &st) == 0 && st.st_size >= 65536;
        };
        int st;
        for (int i = 0; i < 6000 && !writing() && waitpid(c.pid, &st, WNOHANG) == 0; i++)
            usleep(1000);
        bool ready = writing() && waitpid(c.pid, &st, WNOHANG) == 0;
        kill(ready ? c.pid : -c.pid, ready ? SIGINT : SIGKILL);
        std::optional<proc> p = bounded(c);
        if (!p)
            return false;
        EXPECT_TRUE(ready) << "the run was not writing when the Ctrl-C was due";
        EXPECT_EQ(p->status, 58);
        EXPECT_EQ(p->out + p->err, "");
        for (int i = 0; i < 500 && fs::exists(out); i++)
            usleep(10000);
        EXPECT_FALSE(fs::exists(out));
        EXPECT_TRUE(emptied_and_dated(keep)) << slurp(keep).size() << " bytes";
        return true;
    });
}

// The output's name becomes a hard link to the input only after the names
// were compared, as the input is opened (late_link.c): the files are
// compared once both are open, and the run refuses them with nothing
// written.
TEST_F(shims, hard_link_made_after_the_name_check_is_the_same_file)
{
    retried([&] {
        clear();
        std::string in = random_bytes(5000, 13);
        spit(dir / "in.bin", in);
        std::optional<proc> p =
            bounded(start(with({"x", "in.bin", "link.bin"}, "EMBEDSRC_LATE_LINK", "link.bin")));
        if (!p)
            return false;
        EXPECT_EQ(p->status, 255);
        EXPECT_EQ(p->out, "Input and output are the same file\r\n");
        EXPECT_EQ(p->err, "");
        EXPECT_EQ(fs::hard_link_count(dir / "in.bin"), 2u) << "the shim made no link";
        EXPECT_TRUE(slurp(dir / "in.bin") == in) << "the input was written";
        return true;
    });
}

// The other runs need no kernel of their own.
class one_build : public windows {
    void SetUp() override { use(kernels[0]); }
};

// A reader that opened the output as fopen(f, "r") does, without
// FILE_SHARE_DELETE, refuses us the right to remove it: the file is still
// written, and on a failure emptied and dated. The reader is another run
// of the tool, which holds the file as its input while it waits to write
// into a FIFO that nobody reads.
TEST_F(one_build, output_held_by_a_reader_is_written_and_on_a_failure_emptied_and_dated)
{
    for (bool fail : {false, true}) {
        SCOPED_TRACE(fail ? "failed write" : "complete");
        retried([&] {
            clear();
            std::string in = random_bytes(3 * 32768, 9);
            spit(dir / "in.bin", in);
            spit(dir / "held.c", random_bytes(1 << 20, 10));
            if (mkfifo((dir / "pipe").c_str(), 0644) != 0)
                throw std::runtime_error("mkfifo");
            int r = open((dir / "pipe").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            child reader = start(tool({"x", "held.c", "pipe"}));
            pollfd pf = {r, POLLIN, 0};
            bool holding = poll(&pf, 1, 60000) == 1;
            std::function<void()> limit = [] {
                rlimit l = {65536, 65536};
                setrlimit(RLIMIT_FSIZE, &l);
                signal(SIGXFSZ, SIG_IGN);
            };
            std::optional<proc> p;
            if (holding)
                p = bounded(start(tool({"x", "in.bin", "held.c"}, fail ? limit : nullptr)));
            int st;
            bool held = waitpid(reader.pid, &st, WNOHANG) == 0;
            kill(-reader.pid, SIGKILL);
            bounded(reader);
            close(r);
            EXPECT_TRUE(holding) << "the reader never started writing";
            if (holding && !p)
                return false;
            if (!holding)
                return true;
            EXPECT_TRUE(held) << "the reader ended before the run";
            EXPECT_EQ(p->status, fail ? 255 : 0);
            EXPECT_EQ(p->out, fail ? "Error writing output file\r\n" : "");
            EXPECT_EQ(p->err, "");
            if (fail) {
                EXPECT_TRUE(emptied_and_dated(dir / "held.c"));
            } else {
                proc l = run({{linux_tool, "x", "in.bin", "linux.c"}, "", dir.path});
                EXPECT_EQ(l.status, 0) << l.out;
                EXPECT_TRUE(slurp(dir / "held.c") == crlf(slurp(dir / "linux.c")));
            }
            return true;
        });
    }
}

// Two drives whose files share an index are two volumes, and the files two
// files: wine gives each drive a serial number of its own, and the first
// files of two fresh tmpfs share an inode number, which wine gives as the
// index. The drives M: and N: are folders that windows.cmake set up.
TEST_F(one_build, files_of_one_index_on_two_drives_are_two_files)
{
    const fs::path m = fs::path(builds) / "m", n = fs::path(builds) / "n";
    ASSERT_TRUE(fs::is_directory(m) && fs::is_directory(n));
    struct unmount {
        std::string m, n;
        ~unmount()
        {
            umount2(m.c_str(), MNT_DETACH);
            umount2(n.c_str(), MNT_DETACH);
        }
    } mounts{m, n};
    if (mount("tmpfs", m.c_str(), "tmpfs", 0, nullptr) != 0 ||
        mount("tmpfs", n.c_str(), "tmpfs", 0, nullptr) != 0)
        GTEST_SKIP() << "cannot mount a tmpfs: " << strerror(errno);
    std::string in = random_bytes(1000, 11);
    spit(m / "f", in);
    spit(n / "f", "old");
    spit(dir / "in.bin", in);
    struct stat a, b;
    if (stat((m / "f").c_str(), &a) != 0 || stat((n / "f").c_str(), &b) != 0 ||
        a.st_ino != b.st_ino)
        GTEST_SKIP() << "the two files got different inode numbers";
    retried([&] {
        std::optional<proc> p = bounded(start(tool({"x", "M:\\f", "N:\\f"})));
        if (!p)
            return false;
        EXPECT_EQ(p->status, 0);
        EXPECT_EQ(p->out + p->err, "");
        proc l = run({{linux_tool, "x", "in.bin", "linux.c"}, "", dir.path});
        EXPECT_EQ(l.status, 0) << l.out;
        EXPECT_TRUE(slurp(n / "f") == crlf(slurp(dir / "linux.c")));
        return true;
    });
}

// A name with an unpaired UTF-16 surrogate has no UTF-8 form; as U+FFFD it
// would name another file, here one that must be kept. Wine turns no Unix
// argument into a lone surrogate, so cmd makes one: the second half of the
// pair that U+10000 in V becomes.
TEST_F(one_build, name_with_an_unpaired_surrogate_is_refused_and_nothing_written)
{
    retried([&] {
        clear();
        spit(dir / "in.bin", "data");
        fs::create_directory(dir / "keep");
        const std::string replaced = "keep/\xef\xbf\xbd.c";
        spit(dir / replaced, "keep");
        std::string win = "Z:" + exe;
        std::replace(win.begin(), win.end(), '/', '\\');
        spawn s = tool({});
        s.argv = {wine, "cmd", "/c", win + " x in.bin keep\\%V:~1%.c"};
        auto setup = s.setup;
        s.setup = [setup] {
            setenv("V", "\xf0\x90\x80\x80", 1);
            setup();
        };
        std::optional<proc> p = bounded(start(s));
        if (!p)
            return false;
        EXPECT_EQ(p->status, 255);
        EXPECT_EQ(p->out, "Error opening files\r\n");
        EXPECT_EQ(slurp(dir / replaced), "keep");
        EXPECT_EQ(std::distance(fs::directory_iterator(dir / "keep"), {}), 1)
            << "a file was created";
        return true;
    });
}

// Standard output that cmd opened on the input, to append: the message goes
// to standard error, and the input is kept. Wine knows the volume only of
// a file that a Windows program opened, so cmd opens it.
TEST_F(one_build, message_never_goes_into_the_input_through_standard_output)
{
    struct {
        std::string output, msg;
    } cases[] = {{"in.bin", "Input and output are the same file"},
                 {"nodir\\out.c", "Error opening files"}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.output);
        retried([&] {
            clear();
            spit(dir / "in.bin", "precious");
            std::string win = "Z:" + exe;
            std::replace(win.begin(), win.end(), '/', '\\');
            spawn s = tool({});
            s.argv = {wine, "cmd", "/c", win + " x in.bin " + c.output + " >> in.bin"};
            std::optional<proc> p = bounded(start(s));
            if (!p)
                return false;
            EXPECT_EQ(p->status, 255);
            EXPECT_EQ(p->out, "");
            EXPECT_EQ(p->err, crlf(c.msg + "\n"));
            EXPECT_EQ(slurp(dir / "in.bin"), "precious") << "the message went into the input";
            return true;
        });
    }
}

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
