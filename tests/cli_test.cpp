// The built tool in real processes, on real files, pipes and devices.
#include "tool.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

TEST_F(cli, wrong_command_line_prints_usage_and_touches_nothing)
{
    spit(dir / "in", "data");
    std::vector<std::vector<std::string>> argvs = {
        {tool}, {tool, "x"}, {tool, "x", "in"}, {tool, "x", "in", "out", "extra"},
        {"gen"}, {"gen", "x", "in", "out", "-"}};
    for (auto &argv : argvs) {
        proc p = run({argv, tool, dir.path});
        EXPECT_EQ(p.status, 255);
        EXPECT_EQ(p.out, argv[0] + " - convert binary file to C code\n\nusage: " + argv[0] +
                             " variable inputfile outputfile\n");
        EXPECT_EQ(p.err, "");
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), {}), 1) << "a file was created";
    }
}

TEST_F(cli, unopenable_input_leaves_an_empty_output)
{
    spit(dir / "old", "previous contents");
    for (std::string out : {"new", "old"}) {
        expect_failure(embed({"x", "missing", out}), "Error opening files");
        EXPECT_TRUE(fs::exists(dir / out));
        EXPECT_EQ(fs::file_size(dir / out), 0u);
    }
}

TEST_F(cli, unopenable_output_leaves_input_alone)
{
    spit(dir / "in", "data");
    expect_failure(embed({"x", "in", "nodir/out"}), "Error opening files");
    EXPECT_EQ(slurp(dir / "in"), "data");
    expect_failure(embed({"x", "missing", "nodir/out"}), "Error opening files");
}

TEST_F(cli, converts_silently_and_replaces_a_longer_output)
{
    std::string in = random_bytes(5000, 1);
    spit(dir / "in", in);
    spit(dir / "out", std::string(100000, '#'));
    expect_success(embed({"x", "in", "out"}), in, "out");
    EXPECT_EQ(fs::file_size(dir / "out"), expected_size(in.size(), 1));

    spit(dir / "empty", "");
    expect_success(embed({"x", "empty", "out"}), "", "out");
    EXPECT_EQ(fs::file_size(dir / "out"), 100u);
}

TEST_F(cli, dangling_symbolic_link_as_output_creates_its_target)
{
    std::string in = random_bytes(3000, 6);
    spit(dir / "in", in);
    fs::create_symlink("target", dir / "link");
    expect_success(embed({"x", "in", "link"}), in, "target");
    EXPECT_TRUE(fs::is_symlink(dir / "link"));
}

TEST_F(cli, streams_from_a_pipe_and_to_standard_output)
{
    std::string in = random_bytes(300000, 2);
    expect_success(embed({"x", "/dev/stdin", "out"}, in), in, "out");

    proc p = embed({"x", "/dev/stdin", "/dev/stdout"}, in);
    EXPECT_EQ(p.status, 0);
    EXPECT_EQ(decode(p.out, "x"), in);

    spit(dir / "in", in);
    p = embed({"x", "in", "/dev/null"});
    EXPECT_EQ(p.status, 0);
    EXPECT_EQ(p.out, "");

    // Standard output reopened by name starts the file afresh, even when
    // the shell opened it to append (>>).
    fs::create_symlink("/proc/self/fd/1", dir / "stdout");
    spit(dir / "log", "previous contents\n");
    p = embed({"x", "in", "stdout"}, std::nullopt, stdout_to(dir / "log", O_APPEND));
    expect_success(p, in, "log");
}

TEST_F(cli, directory_as_input_is_a_read_error)
{
    fs::create_directory(dir / "sub");
    spit(dir / "out", "previous contents");
    expect_failure(embed({"x", "sub", "out"}), "Error reading input file");
    EXPECT_FALSE(fs::exists(dir / "out")) << "partial output left behind";

    // Through a link the file stays: the header still in the stream's
    // buffer must not reach it at the exit.
    spit(dir / "target", "previous contents");
    fs::create_symlink("target", dir / "link");
    expect_failure(embed({"x", "sub", "link"}), "Error reading input file");
    EXPECT_EQ(slurp(dir / "target"), "") << "partial output left behind";
    EXPECT_TRUE(fs::is_symlink(dir / "link"));
}

// The tool picks its kernel when it runs: a processor with SSSE3 but no
// AVX2, and one with neither, must not meet an instruction it lacks.
TEST_F(cli, processors_without_avx2_or_ssse3_give_the_same_output)
{
#if !defined(__x86_64__)
    GTEST_SKIP() << "the vector kernels are for x86-64 only";
#elif defined(EMBEDSRC_KERNEL_PINNED)
    GTEST_SKIP() << "this build always runs the " EMBEDSRC_KERNEL_PINNED " kernel";
#elif defined(EMBEDSRC_SANITIZED)
    GTEST_SKIP() << "qemu-x86_64 cannot map the sanitizers' shadow memory";
#elif !defined(QEMU_X86_64)
    GTEST_SKIP() << "qemu-x86_64 is not here";
#else
    std::string in = random_bytes(100000, 7);
    spit(dir / "in", in);
    expect_success(embed({"x", "in", "native"}), in, "native");
    for (std::string cpu : {"Nehalem", "qemu64"}) {
        SCOPED_TRACE(cpu);
        proc p = run({{QEMU_X86_64, "-cpu", cpu, tool, "x", "in", cpu}, "", dir.path});
        EXPECT_EQ(p.status, 0);
        EXPECT_EQ(p.out + p.err, "");
        EXPECT_TRUE(fs::exists(dir / cpu) && slurp(dir / cpu) == slurp(dir / "native"));
    }
#endif
}

TEST_F(cli, full_device_is_a_write_error)
{
    spit(dir / "in", "data");
    expect_failure(embed({"x", "in", "/dev/full"}), "Error writing output file");
    spit(dir / "big", random_bytes(1 << 20, 3));
    expect_failure(embed({"x", "big", "/dev/full"}), "Error writing output file");
}

TEST_F(cli, file_size_limit_part_way_is_a_write_error_and_removes_output)
{
    spit(dir / "in", random_bytes(1 << 20, 4));
    // SIGXFSZ at its default, as `ulimit -f` in a shell leaves it, would
    // kill the run mid-file.
    for (auto action : {SIG_IGN, SIG_DFL})
        for (rlim_t limit : {rlim_t(10), rlim_t(4096), rlim_t(200000), rlim_t(4000000)}) {
            proc p = embed({"x", "in", "out"}, std::nullopt, [limit, action] {
                signal(SIGXFSZ, action);
                rlimit r{limit, limit};
                setrlimit(RLIMIT_FSIZE, &r);
            });
            expect_failure(p, "Error writing output file");
            EXPECT_FALSE(fs::exists(dir / "out"))
                << "limit " << limit << (action == SIG_DFL ? ", SIGXFSZ default" : "");
        }
}

TEST_F(cli, same_file_under_another_name_is_refused)
{
    spit(dir / "in", "precious");
    fs::create_hard_link(dir / "in", dir / "hard");
    fs::create_symlink("in", dir / "soft");
    for (std::string out : {"in", "hard", "soft", "./in"}) {
        expect_failure(embed({"x", "in", out}), "Input and output are the same file");
        EXPECT_EQ(slurp(dir / "in"), "precious") << out;
    }
    expect_failure(embed({"x", "soft", "hard"}), "Input and output are the same file");
    EXPECT_EQ(slurp(dir / "in"), "precious");

    // A device is never the same file, not even as itself.
    proc p = embed({"x", "/dev/null", "/dev/null"});
    EXPECT_EQ(p.status, 0);
    EXPECT_EQ(p.out, "");
}

// A descriptor's name reaches the input once the input's open has taken
// that descriptor, after the names were compared: /proc/self/fd/3 and
// /dev/fd/3 with 3 free at the start. One that the shell holds open on
// another file (3<>v.bin) is an output like any other.
TEST_F(cli, descriptor_name_that_reaches_the_input_is_refused_and_the_input_kept)
{
    std::string in = random_bytes(3000, 8);
    spit(dir / "in", in);
    struct {
        std::string output;
        bool held; // descriptor 3 open on v.bin, as the shell's 3<>v.bin leaves it
        bool refused;
    } cases[] = {
        {"/proc/self/fd/3", false, true}, {"/dev/fd/3", false, true},
        {"/proc/self/fd/4", true, true},  {"/dev/fd/4", true, true},
        {"/proc/self/fd/3", true, false}, {"/dev/fd/3", true, false},
    };
    const std::string v = dir / "v.bin";
    for (auto &c : cases) {
        SCOPED_TRACE(c.output + (c.held ? " with 3<>v.bin" : ""));
        spit(v, "held");
        proc p = embed({"x", "in", c.output}, std::nullopt, [&v, held = c.held] {
            for (int fd = 3; fd < 1024; fd++)
                close(fd);
            if (held && open(v.c_str(), O_RDWR) != 3)
                _exit(122);
        });
        if (c.refused) {
            expect_failure(p, "Input and output are the same file");
            EXPECT_EQ(slurp(v), "held");
        } else {
            expect_success(p, in, "v.bin");
        }
        EXPECT_TRUE(slurp(dir / "in") == in) << "the input was overwritten";
    }
}

// Standard output opened by the shell on the input itself, to append
// (>>) or to read and write from its start (1<>): the message would land
// in the input, so it goes to standard error, and where that is the input
// too, nowhere. The run's status stays.
TEST_F(cli, message_never_goes_into_the_input_through_standard_output)
{
    const std::string in = "precious input";
    struct {
        const char *name;
        std::string output;
        int flags;   // standard output's open of the input
        bool stderr_too; // standard error the same descriptor
        std::string msg;
    } cases[] = {
        {"refused, >>", "/dev/stdout", O_WRONLY | O_APPEND, false, "Input and output are the same file"},
        {"refused, 1<>", "/dev/stdout", O_RDWR, false, "Input and output are the same file"},
        {"refused, >> and 2>&1", "/dev/stdout", O_WRONLY | O_APPEND, true,
         "Input and output are the same file"},
        {"write error, >>", "/dev/full", O_WRONLY | O_APPEND, false, "Error writing output file"},
        {"write error, 1<>", "/dev/full", O_RDWR, false, "Error writing output file"},
        {"output not opened, >>", "nodir/out", O_WRONLY | O_APPEND, false, "Error opening files"},
        {"output not opened, 1<> and 2>&1", "nodir/out", O_RDWR, true, "Error opening files"},
    };
    const std::string path = dir / "in";
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        spit(path, in);
        proc p = embed({"x", "in", c.output}, std::nullopt,
                       [&path, flags = c.flags, both = c.stderr_too] {
                           int fd = open(path.c_str(), flags);
                           if (fd < 0 || dup2(fd, 1) != 1 || (both && dup2(fd, 2) != 2))
                               _exit(122);
                           close(fd);
                       });
        EXPECT_EQ(p.status, 255);
        EXPECT_EQ(p.out, "");
        EXPECT_EQ(p.err, c.stderr_too ? "" : c.msg + "\n");
        EXPECT_EQ(slurp(path), in) << "the message went into the input";
    }
}

TEST_F(cli, one_fifo_as_input_and_output_is_refused_and_two_fifos_convert)
{
    mkfifo((dir / "a").c_str(), 0600);
    mkfifo((dir / "b").c_str(), 0600);
    fs::create_symlink("a", dir / "link");
    // Nothing here may wait forever: the input's open of a FIFO that is
    // also the output would.
    auto guard = [] { alarm(30); };
    for (std::string out : {"a", "link"})
        expect_failure(embed({"x", "a", out}, std::nullopt, guard),
                       "Input and output are the same file");

    std::string in = random_bytes(1000, 5);
    auto sh = [&](const std::string &cmd, std::optional<std::string> data = std::nullopt) {
        return start({{"/bin/sh", "-c", cmd}, "", dir.path, data, guard});
    };
    child reader = sh("cat b");
    child writer = sh("cat > a", in);
    child c = launch({"x", "a", "b"}, guard);
    EXPECT_EQ(finish(writer, &in).status, 0);
    proc p = finish(c);
    EXPECT_EQ(p.status, 0);
    EXPECT_EQ(p.out + p.err, "");
    EXPECT_EQ(decode(finish(reader).out, "x"), in);
}

} // namespace
