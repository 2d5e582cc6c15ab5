/*
 * Checks generated source by parsing it independently, and drives the emitter and real programs
 * under controlled conditions. Both the decoder and the geometry check first strip the fixed
 * header and trailer through one helper, then examine the literal lines. The emitter runs on
 * in-memory streams whose shared state type carries the data, the limits and the call count. For
 * processes, start creates the pipes and the child, and finish must follow to drain the output,
 * close the pipes and reap it; run does both.
 */
#include "util.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <random>
#include <signal.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

// The value of a lower-case hexadecimal digit, or -1.
static int hex(char c)
{
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// The literal lines between the header's line and the trailer, or nothing
// if the text does not start and end as the declarations for `variable`.
// The name may hold anything, line feeds too.
static std::optional<std::string> literals(const std::string &src, const std::string &variable)
{
    std::string head = "extern const unsigned char v_mpg_" + variable + "[] = \n";
    std::string tail = ";\n\nextern const int v_mpg_" + variable + "_length = sizeof(v_mpg_" +
                       variable + ");\n\n";
    // The size test comes first so that the subtraction cannot wrap and the header and trailer
    // cannot overlap.
    if (src.size() < head.size() + tail.size() || src.compare(0, head.size(), head) != 0 ||
        src.compare(src.size() - tail.size(), tail.size(), tail) != 0)
        return std::nullopt;
    return src.substr(head.size(), src.size() - head.size() - tail.size());
}

std::optional<std::string> decode(const std::string &src, const std::string &variable)
{
    // Adjacent string literals, each on its own indented line, holding
    // nothing but two-digit hexadecimal escapes.
    auto lit = literals(src, variable);
    if (!lit)
        return std::nullopt;
    const std::string &body = *lit;
    std::string bytes;
    size_t i = 0;
    for (;;) {
        // After a trailing line feed, i equals body.size(). compare accepts that position and
        // reports a mismatch, so the text is rejected without an exception.
        if (body.compare(i, 4, "   \"") != 0)
            return std::nullopt;
        i += 4;
        while (i < body.size() && body[i] == '\\') {
            // The bound is checked before any digit is read, and a bad high digit skips the low
            // one. For \x4f, hi is 4 and lo is 15, giving byte 79.
            int hi = i + 4 <= body.size() && body[i + 1] == 'x' ? hex(body[i + 2]) : -1;
            int lo = hi >= 0 ? hex(body[i + 3]) : -1;
            if (lo < 0)
                return std::nullopt;
            bytes += char(hi << 4 | lo);
            i += 4;
        }
        if (i >= body.size() || body[i] != '"')
            return std::nullopt;
        // The text may end only just after a closing quote, so empty input is a single empty
        // literal.
        if (++i == body.size())
            return bytes;
        if (body[i++] != '\n')
            return std::nullopt;
    }
}

// The header and trailer take 92 + 3 * len characters. Each line adds 5 for indent and quotes, and
// each line but the last adds a line feed. For n = 21 and len = 1 that is 97 + 3 + 84 + 6 = 190.
size_t expected_size(size_t n, size_t len)
{
    return 97 + 3 * len + 4 * n + 6 * (n / 21);
}

std::string geometry_fault(const std::string &src, const std::string &variable, size_t n)
{
    auto body = literals(src, variable);
    if (!body)
        return "no header or trailer";
    std::istringstream s(*body);
    std::string line;
    std::vector<std::string> lit;
    while (std::getline(s, line))
        lit.push_back(line);
    // A multiple of 21 still ends with an empty literal: 42 bytes need 3 lines. 22 bytes need 2,
    // the last being 9 characters long.
    if (lit.size() != n / 21 + 1)
        return "literal lines: " + std::to_string(lit.size());
    for (size_t k = 0; k < lit.size(); k++) {
        // 21 escapes on every line but the last, which closes the literal.
        size_t escapes = k + 1 < lit.size() ? 21 : n % 21;
        if (lit[k].size() != 5 + 4 * escapes || lit[k].compare(0, 4, "   \"") != 0 ||
            lit[k].back() != '"')
            return "line " + std::to_string(k) + ": " + lit[k];
    }
    return "";
}

namespace {

// Reading advances pos through data; writing appends to data and leaves pos alone. A limit of
// never is the largest size_t, so it does not come into play.
struct cookie {
    std::string data;
    size_t pos = 0;
    size_t limit = never;
    size_t failing = never; // the one write call that fails
    size_t calls = 0;
};

ssize_t cookie_read(void *c, char *buf, size_t size)
{
    auto *k = static_cast<cookie *>(c);
    // Reads are clipped to the limit, so pos lands on it exactly and the next call fails. With 10
    // bytes and a limit of 10 the stream therefore ends in an error, not end of file.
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
    // The count rises on failed calls too, so only the call with that number fails.
    if (k->calls++ == k->failing)
        return 0;
    // A write that crosses the limit is cut short, so data never outgrows it and the subtraction
    // cannot wrap.
    size_t n = std::min(size, k->limit - k->data.size());
    k->data.append(buf, n);
    return ssize_t(n); // 0 is how a cookie stream reports a failed write
}

} // namespace

emitted emit(const std::string &in, const std::string &variable, size_t read_limit,
             size_t write_limit, kernel k, size_t failing_write)
{
    cookie ci{in, 0, read_limit}, co{"", 0, write_limit, failing_write};
    FILE *fi = fopencookie(&ci, "rb", {cookie_read, nullptr, nullptr, nullptr});
    FILE *fo = fopencookie(&co, "w", {nullptr, cookie_write, nullptr, nullptr});
    if (!fi || !fo)
        throw std::runtime_error("fopencookie");
    emit_result r = emit_array(fi, fo, variable.c_str(), k);
    // Taken before fclose, whose flush may call cookie_write again; co.data is read afterwards to
    // include those bytes.
    size_t writes = co.calls;
    fclose(fi);
    fclose(fo);
    return {r, co.data, writes};
}

std::string random_bytes(size_t n, unsigned seed)
{
    // The standard fixes this generator's sequence, so a seed gives the same bytes on every run.
    std::mt19937 g(seed);
    std::string s(n, '\0');
    for (auto &c : s)
        c = char(g());
    return s;
}

std::string all_bytes()
{
    std::string s;
    for (int b = 0; b < 256; b++)
        s += char(b);
    return s;
}

std::string slurp(const std::filesystem::path &p)
{
    std::ifstream f(p, std::ios::binary);
    if (!f)
        throw std::runtime_error("cannot read " + p.string());
    return {std::istreambuf_iterator<char>(f), {}};
}

void spit(const std::filesystem::path &p, const std::string &data)
{
    std::ofstream f(p, std::ios::binary);
    f << data;
    // A failed open also leaves the stream in a failed state, so this one test covers opening,
    // writing and flushing.
    if (!f.flush())
        throw std::runtime_error("cannot write " + p.string());
}

tmpdir::tmpdir(const std::filesystem::path &parent)
{
    std::string t = (parent / "embedsrc-test.XXXXXX").string();
    // mkdtemp replaces the X characters in place, so path is set only once it has succeeded.
    if (!mkdtemp(t.data()))
        throw std::runtime_error("mkdtemp");
    path = t;
}

tmpdir::~tmpdir()
{
    // Errors go into ec because an exception leaving a destructor would end the program.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

child start(const spawn &s)
{
    int in[2], out[2], err[2];
    // Close-on-exec drops the child's spare pipe ends. Otherwise it would hold the write end of
    // its own input and never see that input end.
    if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC))
        throw std::runtime_error("pipe");
    pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork");
    if (pid == 0) {
        if (!s.cwd.empty() && chdir(s.cwd.c_str()) != 0)
            _exit(120);
        int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
        // finish ignores SIGPIPE in the parent, and an ignored signal stays ignored across exec.
        signal(SIGPIPE, SIG_DFL);
        dup2(s.in ? in[0] : null, 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        // Runs after the redirections so that it can replace them.
        if (s.setup)
            s.setup();
        std::vector<char *> argv;
        for (auto &a : s.argv)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execv(s.path.empty() ? argv[0] : s.path.c_str(), argv.data());
        _exit(127);
    }
    close(in[0]);
    // While the parent held these write ends, its reads would never reach end of file.
    close(out[1]);
    close(err[1]);
    if (s.in)
        fcntl(in[1], F_SETFL, O_NONBLOCK); // a blocking write could wait on our own read
    else
        close(in[1]);
    return {pid, s.in ? in[1] : -1, out[0], err[0]};
}

proc finish(const child &c, const std::string *in)
{
    // Feed and drain at once, so neither side blocks on a full pipe.
    signal(SIGPIPE, SIG_IGN);
    proc r{};
    size_t fed = 0;
    int feed = c.in;
    if (!in && feed >= 0) {
        close(feed);
        feed = -1;
    }
    pollfd fds[3] = {{c.out, POLLIN, 0}, {c.err, POLLIN, 0}, {feed, POLLOUT, 0}};
    std::string *sink[2] = {&r.out, &r.err};
    // The end of both outputs stops the loop, even if input remains unfed. poll skips entries
    // whose descriptor is -1.
    while (fds[0].fd >= 0 || fds[1].fd >= 0) {
        if (poll(fds, 3, -1) < 0)
            continue;
        char buf[65536];
        for (int k = 0; k < 2; k++) {
            if (!fds[k].revents)
                continue;
            ssize_t n = read(fds[k].fd, buf, sizeof buf);
            if (n > 0) {
                sink[k]->append(buf, size_t(n));
            } else {
                close(fds[k].fd);
                fds[k].fd = -1;
            }
        }
        if (fds[2].fd >= 0 && fds[2].revents) {
            ssize_t n = write(fds[2].fd, in->data() + fed, in->size() - fed);
            if (n > 0)
                fed += size_t(n);
            // A full pipe (EAGAIN) waits for the next round; any other error stops feeding. Empty
            // input closes the pipe at once, so the child sees end of file.
            if ((n < 0 && errno != EAGAIN) || fed == in->size()) {
                close(fds[2].fd);
                fds[2].fd = -1;
            }
        }
    }
    if (fds[2].fd >= 0)
        close(fds[2].fd);
    int st;
    waitpid(c.pid, &st, 0);
    // Death by signal 9 gives status 137, as would exit(137); the signal field tells them apart.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    r.signal = WIFSIGNALED(st) ? WTERMSIG(st) : 0;
    return r;
}

proc run(const spawn &s)
{
    return finish(start(s), s.in ? &*s.in : nullptr);
}
