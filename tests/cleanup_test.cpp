// What a failed or interrupted run leaves behind: never partial source in a
// regular file, whatever name reaches it, and never a name that is not the
// tool's own removed.
#include "tool.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <thread>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::string msg_write = "Error writing output file";

// Makes the writes fail part-way through a 1 MiB input, but not within the
// output of the first 64 KiB, with SIGXFSZ left at its default as a shell's
// `ulimit -f` leaves it.
std::function<void()> size_limit(rlim_t limit = 600000)
{
    return [limit] {
        signal(SIGXFSZ, SIG_DFL);
        rlimit r{limit, limit};
        setrlimit(RLIMIT_FSIZE, &r);
    };
}

std::function<void()> both(std::function<void()> a, std::function<void()> b)
{
    return [a, b] {
        if (a)
            a();
        if (b)
            b();
    };
}

bool emptied(const fs::path &p)
{
    struct stat st;
    return lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0;
}

// Dated to the epoch, so that make and ninja see it older than any input.
bool dated_to_epoch(const fs::path &p)
{
    struct stat st;
    return stat(p.c_str(), &st) == 0 && st.st_mtim.tv_sec == 0 && st.st_mtim.tv_nsec == 0;
}

bool gone(const fs::path &p)
{
    return !fs::exists(fs::symlink_status(p));
}

// Polls for cond, up to a deadline far beyond any normal run, so that a
// tool that never gets there fails the test instead of hanging it.
bool eventually(const std::function<bool()> &cond)
{
    for (int i = 0; i < 3000; i++) {
        if (cond())
            return true;
        usleep(10000);
    }
    return false;
}

// The writing end of a FIFO, once the tool has opened it for reading.
// Through it the test pauses the tool between input blocks.
int feeder(const fs::path &fifo)
{
    signal(SIGPIPE, SIG_IGN); // the tool may stop reading at any time
    int fd = -1;
    eventually([&] {
        fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        return fd >= 0;
    });
    if (fd >= 0)
        fcntl(fd, F_SETFL, 0);
    return fd;
}

void feed(int fd, const std::string &data)
{
    for (size_t done = 0; done < data.size();) {
        ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n <= 0)
            return;
        done += size_t(n);
    }
}

// At least one whole input block of the tool (32 KiB), which it converts
// and writes before it waits for more.
const std::string block = random_bytes(1 << 16, 30);

bool written(const fs::path &p)
{
    std::error_code ec;
    return fs::file_size(p, ec) > 0 && !ec;
}

// A signal the test runner's own parent ignored must not hide a fault.
void default_signals()
{
    for (int s : {SIGINT, SIGTERM, SIGHUP})
        signal(s, SIG_DFL);
}

constexpr time_t previous_time = 1000000000; // 2001, for "untouched"

// A previous output, dated long ago so that a write or a dating shows.
void previous_output(const fs::path &p, const std::string &data)
{
    spit(p, data);
    const timespec t[2] = {{previous_time, 0}, {previous_time, 0}};
    utimensat(AT_FDCWD, p.c_str(), t, 0);
}

bool untouched(const fs::path &p, const std::string &data)
{
    struct stat st;
    return lstat(p.c_str(), &st) == 0 && st.st_mtim.tv_sec == previous_time && slurp(p) == data;
}

// The tool with a shim preloaded, the shim's variables set and the signals
// at their defaults.
std::function<void()> preload(const std::string &lib,
                              const std::map<std::string, std::string> &vars)
{
    return [lib, vars] {
        default_signals();
        setenv("LD_PRELOAD", lib.c_str(), 1);
        for (auto &[k, v] : vars)
            setenv(k.c_str(), v.c_str(), 1);
    };
}

// A process's state in /proc: R running, S asleep, Z ended, and so on.
char state(pid_t pid)
{
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(f)), {});
    size_t paren = stat.rfind(')');
    return paren != std::string::npos && paren + 2 < stat.size() ? stat[paren + 2] : '?';
}

// All a reader gets, to the end.
std::string drain(int fd)
{
    std::string s;
    char buf[65536];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;)
        s.append(buf, size_t(n));
    close(fd);
    return s;
}

class cleanup : public cli {
protected:
    // Permissions bind root only through another user: as root (as in CI)
    // the child runs as nobody, in a test folder opened to it; otherwise it
    // runs as ourselves.
    struct user {
        std::string tool;            // the tool where this user may run it
        std::function<void()> setup; // empty: as ourselves
        uid_t uid;
        gid_t gid;
        void own(const fs::path &p) const
        {
            if (setup && lchown(p.c_str(), uid, gid) != 0)
                throw std::runtime_error("chown " + p.string());
        }
    };
    std::string no_user; // why unprivileged() found none
    std::optional<user> unprivileged()
    {
        if (geteuid() != 0)
            return user{tool, nullptr, 0, 0};
        passwd *pw = getpwnam("nobody");
        if (!pw) {
            no_user = "no user nobody to run the tool as";
            return std::nullopt;
        }
        uid_t uid = pw->pw_uid;
        gid_t gid = pw->pw_gid;
        fs::permissions(dir.path, fs::perms::owner_all | fs::perms::group_exec |
                                      fs::perms::others_exec);
        // A copy of the tool in the test folder: the build folder may be
        // under /root, which nobody cannot enter.
        fs::copy_file(tool, dir / "embedsrc");
        user u{dir / "embedsrc",
               [uid, gid] {
                   if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)
                       _exit(121);
               },
               uid, gid};
        proc p = run_as(u, {});
        if (p.status != 255) {
            no_user = "nobody cannot run the tool in " + dir.path.string() + ": status " +
                      std::to_string(p.status);
            return std::nullopt;
        }
        return u;
    }
    proc run_as(const user &u, std::vector<std::string> args, std::function<void()> setup = nullptr)
    {
        args.insert(args.begin(), u.tool);
        return run({args, "", dir.path, std::nullopt, both(setup, u.setup)});
    }
    child launch_as(const user &u, std::vector<std::string> args, std::function<void()> setup)
    {
        args.insert(args.begin(), u.tool);
        return start({args, "", dir.path, std::nullopt, both(setup, u.setup)});
    }
};

TEST_F(cleanup, failed_output_is_emptied_and_only_its_own_name_removed)
{
    spit(dir / "in", random_bytes(1 << 20, 31));
    struct {
        const char *name;
        std::function<void()> make;
        std::string output;
        std::vector<std::string> removed, emptied, links;
    } cases[] = {
        {"plain", [] {}, "out", {"out"}, {}, {}},
        {"symbolic_link", [&] {
             spit(dir / "target", "old");
             fs::create_symlink("target", dir / "link");
         },
         "link", {}, {"target"}, {"link"}},
        {"hard_link", [&] {
             spit(dir / "out", "old");
             fs::create_hard_link(dir / "out", dir / "other");
         },
         "out", {"out"}, {"other"}, {}},
        {"linked_folder", [&] {
             fs::create_directory(dir / "real");
             fs::create_directory_symlink("real", dir / "folder");
         },
         "folder/out", {"real/out"}, {}, {"folder"}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        expect_failure(embed({"x", "in", c.output}, std::nullopt, size_limit()), msg_write);
        for (auto &n : c.removed)
            EXPECT_TRUE(gone(dir / n)) << n;
        for (auto &n : c.emptied) {
            EXPECT_TRUE(emptied(dir / n)) << n;
            EXPECT_TRUE(dated_to_epoch(dir / n)) << n;
        }
        for (auto &n : c.links)
            EXPECT_TRUE(fs::is_symlink(dir / n)) << n << " was removed";
        for (auto &e : fs::directory_iterator(dir.path))
            if (e.path().filename() != "in")
                fs::remove_all(e.path());
    }
}

// Standard output reopened by name as the output, with a file-size limit
// hit part-way: the file ends up holding the message alone. wrapper runs
// the tool, if given.
void standard_output_holds_only_the_message(const tmpdir &dir,
                                            const std::vector<std::string> &wrapper)
{
    spit(dir / "in", random_bytes(1 << 20, 32));
    // Our own link, never the machine's /dev/stdout: as root a fault here
    // would delete that.
    fs::create_symlink("/proc/self/fd/1", dir / "stdout");
    for (std::string out : {"stdout", "/proc/self/fd/1"}) {
        SCOPED_TRACE(out);
        std::vector<std::string> argv = wrapper;
        for (std::string a : {tool, std::string("x"), std::string("in"), out})
            argv.push_back(a);
        proc p = run({argv, "", dir.path, std::nullopt,
                      both(size_limit(), stdout_to(dir / "log"))});
        EXPECT_EQ(p.status, 255);
        EXPECT_EQ(p.out + p.err, "");
        EXPECT_EQ(slurp(dir / "log"), msg_write + "\n");
        EXPECT_TRUE(fs::is_symlink(dir / "stdout"));
    }
}

TEST_F(cleanup, failed_output_that_is_standard_output_holds_only_the_message)
{
    standard_output_holds_only_the_message(dir, {});
}

// Unbuffered, the message is written when printed, not at the exit: it
// must come after the discard.
TEST_F(cleanup, failed_output_that_is_unbuffered_standard_output_holds_only_the_message)
{
#ifndef STDBUF
    GTEST_SKIP() << "no stdbuf here, or the sanitizers refuse its preloaded library";
#else
    standard_output_holds_only_the_message(dir, {STDBUF, "-o0"});
#endif
}

TEST_F(cleanup, output_renamed_and_replaced_mid_run_is_emptied_and_the_new_file_kept)
{
    mkfifo((dir / "fifo").c_str(), 0600);
    for (bool by_signal : {false, true}) {
        SCOPED_TRACE(by_signal ? "SIGTERM" : "file-size limit");
        fs::remove(dir / "out");
        fs::remove(dir / "moved");
        child c = launch({"x", "fifo", "out"}, both(default_signals, size_limit()));
        int fd = feeder(dir / "fifo");
        ASSERT_GE(fd, 0);
        feed(fd, block);
        ASSERT_TRUE(eventually([&] { return written(dir / "out"); }));
        fs::rename(dir / "out", dir / "moved");
        spit(dir / "out", "someone else's");
        if (by_signal)
            kill(c.pid, SIGTERM);
        else
            for (int k = 0; k < 3; k++)
                feed(fd, block);
        close(fd);
        proc p = finish(c);
        if (by_signal)
            EXPECT_EQ(p.signal, SIGTERM) << "status " << p.status;
        else
            expect_failure(p, msg_write);
        EXPECT_EQ(slurp(dir / "out"), "someone else's");
        EXPECT_TRUE(emptied(dir / "moved"));
    }
}

TEST_F(cleanup, output_in_a_folder_that_cannot_be_written_is_emptied_and_dated)
{
    auto u = unprivileged();
    if (!u)
        GTEST_SKIP() << no_user;
    spit(dir / "in", random_bytes(1 << 20, 33));
    fs::create_directory(dir / "ro");
    spit(dir / "ro/out", "old");
    u->own(dir / "ro/out");
    fs::permissions(dir / "ro", fs::perms::owner_read | fs::perms::owner_exec |
                                    fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    proc p = run_as(*u, {"x", "in", "ro/out"}, size_limit());
    fs::permissions(dir / "ro", fs::perms::owner_all);
    expect_failure(p, msg_write);
    EXPECT_TRUE(emptied(dir / "ro/out"));
    EXPECT_TRUE(dated_to_epoch(dir / "ro/out"));
}

TEST_F(cleanup, write_only_file_as_input_and_output_is_refused_and_kept)
{
    auto u = unprivileged();
    if (!u)
        GTEST_SKIP() << no_user;
    spit(dir / "f", "precious");
    fs::create_hard_link(dir / "f", dir / "hard");
    fs::create_symlink("f", dir / "soft");
    u->own(dir / "f");
    fs::permissions(dir / "f", fs::perms::owner_write);
    std::vector<std::vector<std::string>> runs = {
        {"x", "f", "f"}, {"x", "f", "hard"}, {"x", "f", "soft"}, {"x", "soft", "hard"}};
    for (auto &args : runs) {
        proc p = run_as(*u, args);
        expect_failure(p, "Input and output are the same file");
        fs::permissions(dir / "f", fs::perms::owner_read, fs::perm_options::add);
        EXPECT_EQ(slurp(dir / "f"), "precious") << args[2];
        fs::permissions(dir / "f", fs::perms::owner_read, fs::perm_options::remove);
    }
    // With standard output appended to the input, the message goes to
    // standard error; an ordinary output is still left empty.
    struct {
        std::string output, msg;
    } appended[] = {{"f", "Input and output are the same file"}, {"out", "Error opening files"}};
    for (auto &c : appended) {
        SCOPED_TRACE(c.output + ", >> f");
        spit(dir / "out", "old");
        u->own(dir / "out");
        proc p = run_as(*u, {"x", "f", c.output}, stdout_to(dir / "f", O_APPEND));
        EXPECT_EQ(p.status, 255);
        EXPECT_EQ(p.err, c.msg + "\n");
        EXPECT_EQ(slurp(dir / "f"), "precious");
        EXPECT_EQ(slurp(dir / "out"), c.output == "out" ? "" : "old");
    }
}

// The output, a symbolic link, re-pointed from another file to a
// write-only input after the names were compared: the input cannot be
// read, and the file the output's open reaches must still be compared with
// it before anything is emptied. Staged at the very instant by a shim, and
// then raced by another process flipping the link as the tool runs.
TEST_F(cleanup, write_only_input_reached_by_a_re_pointed_output_link_is_kept)
{
    auto u = unprivileged();
    if (!u)
        GTEST_SKIP() << no_user;
    // A folder of the user's, where the shim may re-point the link.
    fs::create_directory(dir / "w");
    u->own(dir / "w");
    auto prepare = [&] {
        spit(dir / "w/f", "precious");
        u->own(dir / "w/f");
        fs::permissions(dir / "w/f", fs::perms::owner_write);
        spit(dir / "w/other", "old");
        u->own(dir / "w/other");
        fs::remove(dir / "w/out");
        fs::create_symlink("other", dir / "w/out");
    };
    const std::string same = "Input and output are the same file";
    const std::string open_msg = "Error opening files";
#ifdef OPEN_RACE_LIB
    {
        SCOPED_TRACE("re-pointed as the output is opened");
        prepare();
        fs::copy_file(OPEN_RACE_LIB, dir / "open_race.so");
        proc p = run_as(*u, {"x", "w/f", "w/out"},
                        preload(dir / "open_race.so", {{"EMBEDSRC_OPEN_LINK", "f"}}));
        expect_failure(p, same);
        EXPECT_EQ(slurp(dir / "w/f"), "precious") << "the input was written";
        EXPECT_EQ(fs::read_symlink(dir / "w/out"), "f") << "the shim did not re-point the link";
    }
#endif
    SCOPED_TRACE("re-pointed by another process");
    prepare();
    std::atomic<bool> stop{false};
    std::thread flipper([&] {
        const std::string tmp = dir / "w/.flip", out = dir / "w/out";
        for (int k = 0; !stop; k++) {
            unlink(tmp.c_str());
            if (symlink(k % 2 ? "f" : "other", tmp.c_str()) == 0)
                rename(tmp.c_str(), out.c_str());
        }
    });
    std::map<std::string, int> seen;
    for (int k = 0; k < 500; k++) {
        proc p = run_as(*u, {"x", "w/f", "w/out"});
        std::string what = "status " + std::to_string(p.status) + ": " + p.out + p.err;
        seen[what]++;
        if (slurp(dir / "w/f") != "precious") {
            ADD_FAILURE() << "the input was written at run " << k << ", " << what;
            break;
        }
    }
    stop = true;
    flipper.join();
    for (auto &[what, n] : seen) {
        EXPECT_TRUE(what == "status 255: " + same + "\n" || what == "status 255: " + open_msg + "\n")
            << n << " runs ended with " << what;
        std::cout << "  " << n << "  " << what;
    }
}

TEST_F(cleanup, closed_standard_descriptors_are_not_taken_by_the_files)
{
    fs::create_symlink("/proc/self/fd/1", dir / "stdout");
    for (std::vector<int> closed : {std::vector<int>{1}, std::vector<int>{0, 1, 2}}) {
        SCOPED_TRACE(closed.size() == 1 ? "1 closed" : "0, 1 and 2 closed");
        auto shut = [closed] {
            for (int fd : closed)
                close(fd);
            alarm(30); // a tool writing into its own input would never end
        };
        proc p = embed({"x", "missing", "out"}, std::nullopt, shut);
        EXPECT_EQ(p.status, 255);
        EXPECT_TRUE(emptied(dir / "out")) << "the message went into the output";

        // Standard output is /dev/null then, so /dev/stdout is too.
        p = embed({"x", "/dev/stdin", "stdout"}, random_bytes(100000, 34), shut);
        EXPECT_EQ(p.status, 0);
    }
}

TEST_F(cleanup, each_signal_mid_run_discards_the_output_and_ends_the_run)
{
    mkfifo((dir / "fifo").c_str(), 0600);
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        for (bool via_link : {false, true}) {
            SCOPED_TRACE(std::string(strsignal(sig)) + (via_link ? ", through a link" : ""));
            if (via_link)
                fs::create_symlink("target", dir / "link");
            child c = launch({"x", "fifo", via_link ? "link" : "out"}, default_signals);
            int fd = feeder(dir / "fifo");
            ASSERT_GE(fd, 0);
            feed(fd, block);
            ASSERT_TRUE(eventually([&] { return written(dir / (via_link ? "target" : "out")); }));
            kill(c.pid, sig);
            proc p = finish(c);
            close(fd);
            EXPECT_EQ(p.signal, sig) << "status " << p.status;
            EXPECT_EQ(p.out + p.err, "");
            if (via_link) {
                EXPECT_TRUE(fs::is_symlink(dir / "link"));
                EXPECT_TRUE(emptied(dir / "target"));
                EXPECT_TRUE(dated_to_epoch(dir / "target"));
                fs::remove(dir / "link");
                fs::remove(dir / "target");
            } else {
                EXPECT_TRUE(gone(dir / "out"));
            }
        }
}

TEST_F(cleanup, output_that_cannot_be_dated_is_still_emptied)
{
    // Only the owner may date a file: run as nobody on a file of root's
    // that everyone may write, in a folder nobody cannot write.
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root, to run the tool as nobody on a file of root's";
    auto u = unprivileged();
    if (!u)
        GTEST_SKIP() << no_user;
    const auto all = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                     fs::perms::group_write | fs::perms::others_read | fs::perms::others_write;
    spit(dir / "in", random_bytes(1 << 20, 38));
    mkfifo((dir / "fifo").c_str(), 0600);
    fs::permissions(dir / "fifo", all);
    fs::create_directory(dir / "ro");
    fs::permissions(dir / "ro", fs::perms::owner_all | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read |
                                    fs::perms::others_exec);
    for (bool by_signal : {true, false}) {
        SCOPED_TRACE(by_signal ? "SIGTERM" : "file-size limit");
        spit(dir / "ro/out", "old");
        fs::permissions(dir / "ro/out", all);
        if (by_signal) {
            child c = launch_as(*u, {"x", "fifo", "ro/out"}, default_signals);
            int fd = feeder(dir / "fifo");
            ASSERT_GE(fd, 0);
            feed(fd, block);
            // Past the three bytes of the previous contents.
            ASSERT_TRUE(eventually([&] { return fs::file_size(dir / "ro/out") > 3; }));
            kill(c.pid, SIGTERM);
            proc p = finish(c);
            close(fd);
            EXPECT_EQ(p.signal, SIGTERM) << "status " << p.status;
            EXPECT_EQ(p.out + p.err, "");
        } else {
            expect_failure(run_as(*u, {"x", "in", "ro/out"}, size_limit()), msg_write);
        }
        EXPECT_TRUE(emptied(dir / "ro/out"));
    }
}

// Asleep once the input is open: in the output's open, waiting for a reader.
bool waiting_for_a_reader(pid_t pid, const fs::path &input)
{
    bool opened = false;
    std::error_code ec;
    for (auto &e : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec))
        opened = opened || fs::read_symlink(e.path(), ec) == input;
    return opened && state(pid) == 'S';
}

TEST_F(cleanup, ctrl_c_while_the_output_fifo_has_no_reader_ends_the_run)
{
    spit(dir / "in", "data");
    mkfifo((dir / "fifo").c_str(), 0600);
    // SIGINT at its default, as a terminal's Ctrl-C finds it. A tool that
    // waited with it blocked would end only by the alarm.
    child c = launch({"x", "in", "fifo"}, both(default_signals, [] { alarm(30); }));
    ASSERT_TRUE(eventually([&] { return waiting_for_a_reader(c.pid, dir / "in"); }));
    kill(c.pid, SIGINT);
    proc p = finish(c);
    EXPECT_EQ(p.signal, SIGINT) << "status " << p.status;
    EXPECT_EQ(p.out + p.err, "");
    EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
}

// Shims that wrap the tool's own calls stage what no test could time from
// outside: events at a given instant of the output's open and cleanup.
TEST_F(cleanup, signal_as_the_output_is_opened_leaves_no_empty_file_dated_now)
{
#ifndef OPEN_RACE_LIB
    GTEST_SKIP() << "the sanitizers refuse a preloaded library";
#else
    // Over an existing output the signal comes before anything is
    // emptied; a new file is created with the signals held back, and the
    // one that came meanwhile discards it.
    spit(dir / "in", random_bytes(5000, 43));
    for (bool existing : {true, false}) {
        SCOPED_TRACE(existing ? "existing output" : "new output");
        if (existing)
            previous_output(dir / "out", "previous");
        else
            fs::remove(dir / "out");
        proc p = embed({"x", "in", "out"}, std::nullopt,
                       preload(OPEN_RACE_LIB, {{"EMBEDSRC_OPEN_SIGNAL", std::to_string(SIGTERM)}}));
        EXPECT_EQ(p.signal, SIGTERM) << "status " << p.status;
        EXPECT_EQ(p.out + p.err, "");
        if (existing)
            EXPECT_TRUE(untouched(dir / "out", "previous"));
        else
            EXPECT_TRUE(gone(dir / "out"));
    }
#endif
}

// A FIFO that appears between the open of an existing output and the
// creation of a new one: the tool writes it as it would any FIFO.
TEST_F(cleanup, fifo_that_appears_before_the_creation_is_written_whole_once_read)
{
#ifndef OPEN_RACE_LIB
    GTEST_SKIP() << "the sanitizers refuse a preloaded library";
#else
    // Far past the 64 KiB a pipe holds, so that a write must wait.
    std::string in = random_bytes(1 << 17, 44);
    spit(dir / "in", in);
    for (bool reader_first : {true, false}) {
        SCOPED_TRACE(reader_first ? "reader there at the creation" : "reader after the creation");
        fs::remove(dir / "out");
        child c = launch({"x", "in", "out"},
                         preload(OPEN_RACE_LIB,
                                 {{"EMBEDSRC_OPEN_FIFO", reader_first ? "reader" : "none"}}));
        // Asleep with the FIFO there: the shim waits for our reader, or
        // the tool itself does.
        ASSERT_TRUE(eventually(
            [&] { return fs::is_fifo(dir / "out") && waiting_for_a_reader(c.pid, dir / "in"); }));
        int fd = open((dir / "out").c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        // Nothing read until the pipe is full: the tool then waits in its
        // write, or has failed there.
        ASSERT_TRUE(eventually([&] {
            int n = 0;
            char st = state(c.pid);
            return ioctl(fd, FIONREAD, &n) == 0 && n > 0 && (st == 'S' || st == 'Z');
        }));
        std::string got = drain(fd);
        proc p = finish(c);
        EXPECT_EQ(p.status, 0);
        EXPECT_EQ(p.out + p.err, "");
        EXPECT_EQ(decode(got, "x"), in) << got.size() << " bytes read";
    }
#endif
}

TEST_F(cleanup, ctrl_c_while_a_fifo_that_appeared_before_the_creation_has_no_reader_ends_the_run)
{
#ifndef OPEN_RACE_LIB
    GTEST_SKIP() << "the sanitizers refuse a preloaded library";
#else
    spit(dir / "in", "data");
    // A tool that waited with the signals blocked would end only by the
    // alarm; one that gave up would not wait at all.
    child c = launch({"x", "in", "out"},
                     both(preload(OPEN_RACE_LIB, {{"EMBEDSRC_OPEN_FIFO", "none"}}),
                          [] { alarm(30); }));
    ASSERT_TRUE(eventually(
        [&] { return fs::is_fifo(dir / "out") && waiting_for_a_reader(c.pid, dir / "in"); }));
    kill(c.pid, SIGINT);
    proc p = finish(c);
    EXPECT_EQ(p.signal, SIGINT) << "status " << p.status;
    EXPECT_EQ(p.out + p.err, "");
    EXPECT_TRUE(fs::is_fifo(dir / "out"));
#endif
}

// An output that cannot be emptied is never written: the run fails as an
// open does, and the previous file is left as it was, also by a signal
// that comes after the failure.
TEST_F(cleanup, output_that_cannot_be_emptied_is_refused_and_left_as_it_was)
{
#ifndef FAIL_TRUNCATE_LIB
    GTEST_SKIP() << "the sanitizers refuse a preloaded library";
#else
    // Longer than the new source, whose end would show the old tail.
    const std::string old(20000, '#');
    spit(dir / "in", random_bytes(1000, 45));
    for (int sig : {0, SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig ? strsignal(sig) : "no signal");
        previous_output(dir / "out", old);
        std::map<std::string, std::string> vars = {{"EMBEDSRC_TRUNCATE_FAIL", "1"}};
        if (sig)
            vars["EMBEDSRC_TRUNCATE_SIGNALS"] = std::to_string(sig);
        proc p = embed({"x", "in", "out"}, std::nullopt, preload(FAIL_TRUNCATE_LIB, vars));
        if (sig) {
            EXPECT_EQ(p.signal, sig) << "status " << p.status;
            EXPECT_EQ(p.out + p.err, "");
        } else {
            expect_failure(p, "Error opening files");
        }
        EXPECT_TRUE(untouched(dir / "out", old));
    }
#endif
}

// A second signal during the cleanup of a first waits for it: the run
// ends by the first, and the output is still discarded.
TEST_F(cleanup, second_signal_during_the_cleanup_waits_and_the_run_ends_by_the_first)
{
#ifndef FAIL_TRUNCATE_LIB
    GTEST_SKIP() << "the sanitizers refuse a preloaded library";
#else
    spit(dir / "in", random_bytes(1000, 46));
    std::pair<int, int> pairs[] = {{SIGINT, SIGTERM}, {SIGTERM, SIGHUP}, {SIGHUP, SIGINT}};
    for (auto [first, second] : pairs) {
        SCOPED_TRACE(std::string(strsignal(first)) + ", then " + strsignal(second));
        // The first as the output is emptied at its open, the second as
        // the cleanup that first one started empties it again.
        proc p = embed({"x", "in", "out"}, std::nullopt,
                       preload(FAIL_TRUNCATE_LIB,
                               {{"EMBEDSRC_TRUNCATE_SIGNALS",
                                 std::to_string(first) + "," + std::to_string(second)}}));
        EXPECT_EQ(p.signal, first) << "status " << p.status;
        EXPECT_EQ(p.out + p.err, "");
        EXPECT_TRUE(gone(dir / "out"));
    }
#endif
}

TEST_F(cleanup, output_that_is_a_socket_or_a_folder_is_refused_at_once)
{
    // Neither can be opened nor created; a tool that kept trying would
    // spin until the alarm.
    spit(dir / "in", "data");
    int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::string sock = dir / "sock";
    ASSERT_LT(sock.size(), sizeof a.sun_path);
    memcpy(a.sun_path, sock.c_str(), sock.size() + 1);
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a), 0) << strerror(errno);
    close(s);
    fs::create_directory(dir / "folder");
    for (std::string out : {"sock", "folder"}) {
        SCOPED_TRACE(out);
        expect_failure(embed({"x", "in", out}, std::nullopt, [] { alarm(30); }),
                       "Error opening files");
    }
    EXPECT_TRUE(fs::is_socket(dir / "sock"));
    EXPECT_TRUE(fs::is_empty(dir / "folder"));
}

TEST_F(cleanup, new_output_takes_its_mode_from_the_umask)
{
    spit(dir / "in", "data");
    struct {
        const char *name;
        mode_t mask;
        fs::perms mode;
    } cases[] = {{"002", 0002, fs::perms(0664)},
                 {"022", 0022, fs::perms(0644)},
                 {"077", 0077, fs::perms(0600)}};
    for (auto &c : cases) {
        SCOPED_TRACE(std::string("umask ") + c.name);
        fs::remove(dir / "out");
        expect_success(embed({"x", "in", "out"}, std::nullopt, [mask = c.mask] { umask(mask); }),
                       "data", "out");
        EXPECT_EQ(fs::status(dir / "out").permissions(), c.mode);
    }
}

TEST_F(cleanup, signal_ignored_at_start_stays_ignored)
{
    mkfifo((dir / "fifo").c_str(), 0600);
    child c = launch({"x", "fifo", "out"}, [] { signal(SIGHUP, SIG_IGN); });
    int fd = feeder(dir / "fifo");
    ASSERT_GE(fd, 0);
    feed(fd, block);
    ASSERT_TRUE(eventually([&] { return written(dir / "out"); }));
    kill(c.pid, SIGHUP);
    feed(fd, block);
    close(fd);
    expect_success(finish(c), block + block, "out");
}

TEST_F(cleanup, reader_that_quit_ends_the_run_by_sigpipe)
{
    spit(dir / "in", random_bytes(1 << 20, 35));
    mkfifo((dir / "fifo").c_str(), 0600);
    int fd = open((dir / "fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    child c = launch({"x", "in", "fifo"});
    char buf[4096];
    EXPECT_TRUE(eventually([&] { return read(fd, buf, sizeof buf) > 0; }));
    close(fd);
    proc p = finish(c);
    EXPECT_EQ(p.signal, SIGPIPE) << "status " << p.status;
    EXPECT_EQ(p.out + p.err, "");
}

TEST_F(cleanup, endless_input_into_a_full_device_stops_at_the_first_failed_write)
{
    proc p = embed({"x", "/dev/zero", "/dev/full"}, std::nullopt, [] { alarm(30); });
    expect_failure(p, msg_write);
}

TEST_F(cleanup, name_longer_than_the_stream_buffer_whose_header_fails_is_reported)
{
    spit(dir / "empty", "");
    std::string name(20000, 'v');
    expect_failure(embed({name, "empty", "/dev/full"}), msg_write);
    expect_failure(embed({name, "empty", "out"}, std::nullopt, size_limit(4096)), msg_write);
    EXPECT_TRUE(gone(dir / "out"));
}

TEST_F(cleanup, failing_close_is_reported_and_the_output_removed)
{
#ifndef FAIL_CLOSE_LIB
    GTEST_SKIP() << "the sanitizers refuse a preloaded library";
#else
    spit(dir / "in", random_bytes(5000, 36));
    auto preload = [] { setenv("LD_PRELOAD", FAIL_CLOSE_LIB, 1); };
    expect_failure(embed({"x", "in", "out"}, std::nullopt, preload), msg_write);
    EXPECT_TRUE(gone(dir / "out"));
    // The stream is closed by then; the file is still emptied.
    fs::create_symlink("target", dir / "link");
    expect_failure(embed({"x", "in", "link"}, std::nullopt, preload), msg_write);
    EXPECT_TRUE(emptied(dir / "target"));
    EXPECT_TRUE(fs::is_symlink(dir / "link"));
#endif
}

TEST_F(cleanup, signal_during_the_final_close_keeps_the_output_and_ends_the_run)
{
#ifndef FAIL_CLOSE_LIB
    GTEST_SKIP() << "the sanitizers refuse a preloaded library";
#else
    std::string in = random_bytes(5000, 39);
    spit(dir / "in", in);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        proc p = embed({"x", "in", "out"}, std::nullopt, [sig] {
            default_signals();
            setenv("LD_PRELOAD", FAIL_CLOSE_LIB, 1);
            setenv("EMBEDSRC_CLOSE_SIGNAL", std::to_string(sig).c_str(), 1);
        });
        // Held back until the file is final, then not lost.
        EXPECT_EQ(p.signal, sig) << "status " << p.status;
        EXPECT_EQ(p.out + p.err, "");
        ASSERT_TRUE(fs::exists(dir / "out"));
        EXPECT_EQ(decode(slurp(dir / "out"), "x"), in);
    }
#endif
}

TEST_F(cleanup, output_that_cannot_be_kept_track_of_is_never_written)
{
    // Descriptors 3 and 4 for the input and output leave none for the
    // cleanup's own; without it a failure part-way could not be undone.
    spit(dir / "in", random_bytes(1 << 20, 42));
    proc p = embed({"x", "in", "out"}, std::nullopt, both(size_limit(102400), [] {
                       for (int fd = 3; fd < 1024; fd++)
                           close(fd);
                       rlimit r{5, 5};
                       setrlimit(RLIMIT_NOFILE, &r);
                   }));
    expect_failure(p, "Error opening files");
    EXPECT_TRUE(emptied(dir / "out"));
}

// Inode numbers repeat across file systems: each fresh tmpfs gives its
// first file the same one.
TEST_F(cleanup, same_inode_on_two_file_systems_is_not_the_same_file)
{
    // In a mount namespace of this test's own, the mounts vanish with it.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr))
        GTEST_SKIP() << "cannot mount here: " << strerror(errno);
    fs::create_directory(dir / "a");
    fs::create_directory(dir / "b");
    if (mount("tmpfs", (dir / "a").c_str(), "tmpfs", 0, nullptr) != 0)
        GTEST_SKIP() << "cannot mount a tmpfs: " << strerror(errno);
    struct unmount {
        std::string a, b;
        ~unmount()
        {
            umount2(a.c_str(), MNT_DETACH);
            umount2(b.c_str(), MNT_DETACH);
        }
    } mounts{dir / "a", dir / "b"};
    if (mount("tmpfs", (dir / "b").c_str(), "tmpfs", 0, nullptr) != 0)
        GTEST_SKIP() << "cannot mount a tmpfs: " << strerror(errno);
    std::string in = random_bytes(1000, 37);
    spit(dir / "a/f", in);
    spit(dir / "b/f", "old");
    struct stat a, b;
    if (stat((dir / "a/f").c_str(), &a) != 0 || stat((dir / "b/f").c_str(), &b) != 0 ||
        a.st_ino != b.st_ino)
        GTEST_SKIP() << "the two files got different inode numbers";
    expect_success(embed({"x", "a/f", "b/f"}), in, "b/f");
}

// The same inode number on a file system mounted over the output's folder
// mid-run is another file, which an interrupted run must leave alone.
TEST_F(cleanup, file_of_the_same_inode_mounted_over_the_output_mid_run_is_kept)
{
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr))
        GTEST_SKIP() << "cannot mount here: " << strerror(errno);
    fs::create_directory(dir / "m");
    struct unmount {
        std::string m;
        ~unmount()
        {
            while (umount2(m.c_str(), MNT_DETACH) == 0) {
            }
        }
    } mounts{dir / "m"};
    auto tmpfs = [&] { return mount("tmpfs", (dir / "m").c_str(), "tmpfs", 0, nullptr) == 0; };
    if (!tmpfs())
        GTEST_SKIP() << "cannot mount a tmpfs: " << strerror(errno);
    mkfifo((dir / "fifo").c_str(), 0600);
    child c = launch({"x", "fifo", "m/out"}, default_signals);
    int fd = feeder(dir / "fifo");
    ASSERT_GE(fd, 0);
    feed(fd, block);
    ASSERT_TRUE(eventually([&] { return written(dir / "m/out"); }));
    struct stat a, b;
    ASSERT_EQ(stat((dir / "m/out").c_str(), &a), 0);
    ASSERT_TRUE(tmpfs()) << strerror(errno);
    spit(dir / "m/out", "someone else's");
    ASSERT_EQ(stat((dir / "m/out").c_str(), &b), 0);
    if (a.st_ino != b.st_ino) {
        kill(c.pid, SIGKILL);
        close(fd);
        finish(c);
        GTEST_SKIP() << "the two files got different inode numbers";
    }
    kill(c.pid, SIGTERM);
    proc p = finish(c);
    close(fd);
    EXPECT_EQ(p.signal, SIGTERM) << "status " << p.status;
    ASSERT_TRUE(fs::exists(dir / "m/out")) << "the other file system's file was removed";
    EXPECT_EQ(slurp(dir / "m/out"), "someone else's");
    // Under it, the tool's own file is discarded.
    ASSERT_EQ(umount2((dir / "m").c_str(), MNT_DETACH), 0);
    EXPECT_TRUE(emptied(dir / "m/out"));
    EXPECT_TRUE(dated_to_epoch(dir / "m/out"));
}

// A signal at any instant of a run, from before the tool starts to after
// it ends, leaves the previous output untouched, no output, an empty one
// dated to the epoch, or the complete one; and the run ends with status 0
// and the complete output, or by that signal. Never an empty file with a
// fresh time, which make would take as up to date.
class signal_at_any_instant : public testing::TestWithParam<const char *> {};

std::string left_behind(const fs::path &p, const std::string &previous, const std::string &in)
{
    struct stat st;
    if (lstat(p.c_str(), &st) != 0)
        return "no output";
    std::string s = slurp(p);
    if (s == previous && st.st_mtim.tv_sec == previous_time)
        return "the previous output";
    if (s.empty())
        return st.st_mtim.tv_sec == 0 && st.st_mtim.tv_nsec == 0 ? "empty, dated to the epoch"
                                                                 : "empty, dated now";
    if (decode(s, "x") == in)
        return "the complete output";
    return std::to_string(s.size()) + " bytes of something else";
}

TEST_P(signal_at_any_instant, leaves_the_previous_output_nothing_or_the_complete_one)
{
    if (!fs::is_directory(GetParam()))
        GTEST_SKIP() << GetParam() << " is not here";
    tmpdir d(GetParam());
    std::string in = random_bytes(1024, 40);
    spit(d / "in", in);
    spit(d / "old", random_bytes(1024, 41));
    auto tool_run = [&](std::function<void()> setup) {
        return start({{tool, "x", "in", "out"}, "", d.path, std::nullopt, setup});
    };
    ASSERT_EQ(finish(tool_run(nullptr)).status, 0);
    const std::string previous = slurp(d / "out");

    // The signals land anywhere from before the exec to after the exit of
    // a run as long as the ones measured here.
    using clock = std::chrono::steady_clock;
    std::vector<clock::duration> runs;
    for (int k = 0; k < 9; k++) {
        auto t0 = clock::now();
        finish(tool_run(nullptr));
        runs.push_back(clock::now() - t0);
    }
    std::sort(runs.begin(), runs.end());
    std::uniform_int_distribution<long> at(0, long(runs[4].count()) * 5 / 4);
    std::mt19937 rng(42);

    std::map<std::string, int> seen, wrong;
    for (bool existing : {true, false})
        for (int sig : {SIGINT, SIGTERM, SIGHUP})
            for (int k = 0; k < 50; k++) {
                if (existing) {
                    spit(d / "out", previous);
                    const timespec t[2] = {{previous_time, 0}, {previous_time, 0}};
                    utimensat(AT_FDCWD, (d / "out").c_str(), t, 0);
                } else {
                    fs::remove(d / "out");
                }
                auto t0 = clock::now();
                child c = tool_run(default_signals);
                std::this_thread::sleep_until(t0 + clock::duration(at(rng)));
                kill(c.pid, sig);
                proc p = finish(c);
                std::string what = left_behind(d / "out", previous, in);
                bool ok = p.out + p.err == "" &&
                          (p.status == 0 ? what == "the complete output"
                                         : p.signal == sig &&
                                               (what == "no output" ||
                                                what == "empty, dated to the epoch" ||
                                                what == "the complete output" ||
                                                (existing && what == "the previous output")));
                std::string how = (existing ? "over a previous output, " : "into a new file, ") +
                                  (p.status == 0 ? "status 0"
                                   : p.signal == sig
                                       ? std::string("ended by ") + strsignal(sig)
                                       : "status " + std::to_string(p.status)) +
                                  ": " + what;
                (ok ? seen : wrong)[how]++;
            }
    std::string table;
    for (auto *m : {&wrong, &seen})
        for (auto &[how, n] : *m)
            table += (m == &wrong ? "  WRONG " : "  ") + std::to_string(n) + "  " + how + "\n";
    EXPECT_TRUE(wrong.empty()) << table;
    // Signals that all came too early or too late would prove nothing.
    int completed = 0, ended = 0;
    for (auto &[how, n] : seen)
        (how.find("status 0") != std::string::npos ? completed : ended) += n;
    EXPECT_GT(completed, 0) << table;
    EXPECT_GT(ended, 0) << table;
    if (wrong.empty())
        std::cout << table;
}

INSTANTIATE_TEST_SUITE_P(fs, signal_at_any_instant, testing::Values(BUILD_DIR, "/dev/shm"),
                         [](const auto &info) {
                             return std::string(info.index == 0 ? "build_folder" : "tmpfs");
                         });

} // namespace
