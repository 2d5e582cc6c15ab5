#include "out.h"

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
    // input to make and ninja, which regenerate it.
    const timespec epoch[2] = {{0, 0}, {0, 0}};
    futimens(fd, epoch);
    // The name may have been renamed away and reused since, or be a
    // symbolic link; only the very file we wrote is removed. The short race
    // between the check and the removal is accepted.
    struct stat st;
    if (lstat(name, &st) == 0 && st.st_dev == dev && st.st_ino == ino)
        unlink(name);
}

void on_signal(int sig)
{
    discard();
    // End by the same signal, so the parent sees the interruption.
    signal(sig, SIG_DFL);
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

} // namespace

FILE *out_open(const char *path)
{
    // Over a file-size limit the write fails and is reported like a full
    // disk, instead of the signal killing the run mid-file.
    signal(SIGXFSZ, SIG_IGN);
    FILE *fo = fopen(path, "wt");
    struct stat st;
    if (!fo || fstat(fileno(fo), &st) != 0 || !S_ISREG(st.st_mode))
        return fo;
    int d = fcntl(fileno(fo), F_DUPFD_CLOEXEC, 3);
    if (d < 0) {
        // Without it a failure could not be cleaned up; the file stays empty.
        fclose(fo);
        return nullptr;
    }
    name = path;
    dev = st.st_dev;
    ino = st.st_ino;
    fd = d;
    arm();
    return fo;
}

bool out_close(FILE *fo, bool complete)
{
    // A signal during a successful close must not empty the finished file;
    // it is held back and ends the run once the file is safe.
    sigset_t set, old;
    sigemptyset(&set);
    for (int s : sigs)
        sigaddset(&set, s);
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
