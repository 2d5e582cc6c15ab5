#include "out.h"

#include "run.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The regular file being written. The cleanup goes through a descriptor of
// its own, which outlives the stream's (a failing close closes that too),
// and checks the name against the device and inode it had when opened.
// fd is -1 while there is nothing to clean up.
volatile sig_atomic_t fd = -1;
const char *name;
dev_t dev;
ino_t ino;

constexpr int sigs[] = {SIGINT, SIGTERM, SIGHUP};

// Called from the signal handler too, so only async-signal-safe calls.
void discard()
{
    if (fd < 0)
        return;
    // Emptied through the descriptor first: a hard link, a symbolic link or
    // /proc/self/fd may reach the file under a name we must not remove.
    if (ftruncate(fd, 0) != 0) {
        // Nothing more to try; the date below still marks the file stale.
    }
    // Whatever name keeps the file, dated to the epoch it is older than any
    // input to make and ninja, which regenerate it. Only the owner may date
    // it: a file we may write but do not own keeps a fresh time, and the
    // next build compiles it empty and fails to link on the missing symbols.
    const timespec epoch[2] = {{0, 0}, {0, 0}};
    futimens(fd, epoch);
    // The name may have been renamed away and reused since, or be a
    // symbolic link; only the very file we wrote is removed. Linux cannot
    // remove a name only while it names a given file, so the check comes
    // right before the removal: a file renamed onto the name between the
    // two is removed.
    struct stat st;
    if (lstat(name, &st) == 0 && st.st_dev == dev && st.st_ino == ino)
        unlink(name);
}

void on_signal(int sig)
{
    discard();
    // End by the same signal, so the parent sees the interruption.
    signal(sig, SIG_DFL);
    // Left blocked, as it is while its handler runs, it would wait for the
    // handler's return, where one of the other two held back may come
    // first and end the run instead.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
}

void arm()
{
    struct sigaction sa = {};
    sa.sa_handler = on_signal;
    // The other two wait while the handler runs: one would start the
    // cleanup over from inside it and end the run by another signal.
    sigemptyset(&sa.sa_mask);
    for (int s : sigs)
        sigaddset(&sa.sa_mask, s);
    for (int s : sigs) {
        struct sigaction old;
        // A signal ignored at start-up, as under nohup, stays ignored.
        if (sigaction(s, nullptr, &old) == 0 && old.sa_handler != SIG_IGN)
            sigaction(s, &sa, nullptr);
    }
}

sigset_t blocked()
{
    sigset_t set;
    sigemptyset(&set);
    for (int s : sigs)
        sigaddset(&set, s);
    return set;
}

// Opens path for writing without truncating it, and returns with the
// signals blocked and the mask to restore in old. An existing file is
// opened with the signals as they came: a FIFO waits there for its reader,
// and Ctrl-C must still end that wait and leave the file alone. A missing
// one is created with the signals blocked, so that none leaves a new empty
// file behind; O_NONBLOCK, because a FIFO that appeared meanwhile must not
// make that open wait (it fails without a reader, and we wait above).
// Not O_EXCL: it would refuse a dangling symbolic link, whose target
// fopen creates.
int open_blocked(const char *path, sigset_t *old)
{
    const sigset_t set = blocked();
    for (;;) {
        int d = open(path, O_WRONLY);
        int e = errno;
        sigprocmask(SIG_BLOCK, &set, old);
        if (d >= 0 || e != ENOENT)
            return d;
        d = open(path, O_WRONLY | O_CREAT | O_NONBLOCK, 0666);
        if (d >= 0) {
            fcntl(d, F_SETFL, 0);
            return d;
        }
        if (errno != ENXIO)
            return -1;
        sigprocmask(SIG_SETMASK, old, nullptr);
    }
}

// With the signals blocked: a regular file is recorded and the cleanup
// armed before the file is emptied, so that a signal that cuts the run
// from then on discards it, and one before leaves the previous contents.
bool track(FILE *fo, const char *path)
{
    struct stat st;
    if (fstat(fileno(fo), &st) != 0)
        return false;
    if (!S_ISREG(st.st_mode))
        return true;
    int d = fcntl(fileno(fo), F_DUPFD_CLOEXEC, 3);
    if (d < 0)
        return false;
    name = path;
    dev = st.st_dev;
    ino = st.st_ino;
    fd = d;
    arm();
    if (ftruncate(d, 0) == 0)
        return true;
    fd = -1;
    close(d);
    return false;
}

// Only regular files and FIFOs compare: two names for one terminal or
// device are fine.
bool one_file(const struct stat &a, const struct stat &b)
{
    return (S_ISREG(a.st_mode) || S_ISFIFO(a.st_mode)) && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

// Whether descriptor d reaches the input's file: the open stream's, or,
// when the input could not be opened (a write-only file), the file its
// name reaches now, as a symbolic link re-pointed since the names were
// compared may have led the output's open to it.
bool is_input(int d, const char *inputfile, FILE *fi)
{
    struct stat a, b;
    return (fi ? fstat(fileno(fi), &a) : stat(inputfile, &a)) == 0 && fstat(d, &b) == 0 &&
           one_file(a, b);
}

} // namespace

FILE *out_open(const char *path, const char *inputfile, FILE *fi, bool *same)
{
    // Over a file-size limit the write fails and is reported like a full
    // disk, instead of the signal killing the run mid-file.
    signal(SIGXFSZ, SIG_IGN);
    sigset_t old;
    int d = open_blocked(path, &old);
    // The names were compared before the opens, but a name such as
    // /dev/fd/3 may reach the input only now that the input holds 3, and a
    // symbolic link may have been re-pointed. The file opened is compared,
    // before it is emptied.
    *same = d >= 0 && is_input(d, inputfile, fi);
    FILE *fo = d >= 0 && !*same ? fdopen(d, "w") : nullptr;
    if (d >= 0 && !fo) {
        close(d);
    } else if (fo && !track(fo, path)) {
        // Without the cleanup a failure could not be undone.
        fclose(fo);
        fo = nullptr;
    }
    // A signal held back since the open now discards the file.
    sigprocmask(SIG_SETMASK, &old, nullptr);
    return fo;
}

bool out_close(FILE *fo, bool complete)
{
    // A signal during a successful close must not empty the finished file;
    // it is held back and ends the run once the file is safe.
    const sigset_t set = blocked();
    sigset_t old;
    sigprocmask(SIG_BLOCK, &set, &old);
    bool ok = fclose(fo) == 0 && complete;
    if (ok && fd >= 0) {
        // The stream's close was the one that flushed; this one loses nothing.
        close(fd);
        fd = -1;
    }
    if (!ok)
        discard();
    sigprocmask(SIG_SETMASK, &old, nullptr);
    return ok;
}

// A closed standard descriptor would go to the next file opened: the output
// would receive the messages, or /dev/stdout would name the input.
bool std_open()
{
    for (int d = 0; d <= 2; d++)
        if (fcntl(d, F_GETFD) < 0 && open("/dev/null", O_RDWR) != d)
            return false;
    return true;
}

// Opening the output empties it, and opening a FIFO to read waits for a
// writer that only our own open of the output would bring; so the two
// names are compared before either open, also when the input cannot be
// read (a write-only file).
bool same_file(const char *inputfile, const char *outputfile)
{
    struct stat a, b;
    return stat(inputfile, &a) == 0 && stat(outputfile, &b) == 0 && one_file(a, b);
}

FILE *in_open(const char *path)
{
    return fopen(path, "rb");
}

FILE *msg_out(const char *inputfile, FILE *fi)
{
    if (is_input(1, inputfile, fi))
        return is_input(2, inputfile, fi) ? nullptr : stderr;
    return stdout;
}

// POSIX hands over the arguments as the bytes they are.
int main(int argc, char **argv)
{
    return run(argc, argv);
}
