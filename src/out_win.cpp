#include "out.h"

#include "run.h"

#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace {

// The file being written, for the console handler, which runs on a thread
// of its own: lock orders it against the output's open and close. The
// cleanup goes through a handle of our own, which outlives the stream's.
// out is null while there is nothing to clean up.
SRWLOCK lock = SRWLOCK_INIT;
FILE *out;
HANDLE file;
DWORD writer; // the thread that writes it
bool linked; // the name is a symbolic link, whose target is not ours to remove

// A name in UTF-8 as the wide calls take it, or null; free() it.
wchar_t *wide(const char *s)
{
    int n = MultiByteToWideChar(CP_UTF8, 0, s, -1, nullptr, 0);
    auto *w = n > 0 ? static_cast<wchar_t *>(malloc(sizeof(wchar_t) * size_t(n))) : nullptr;
    if (w && MultiByteToWideChar(CP_UTF8, 0, s, -1, w, n) != n) {
        free(w);
        return nullptr;
    }
    return w;
}

// An argument in UTF-8, or null. An unpaired surrogate is refused: as
// U+FFFD it would name another file.
char *narrow(const wchar_t *s)
{
    const DWORD strict = WC_ERR_INVALID_CHARS;
    int n = WideCharToMultiByte(CP_UTF8, strict, s, -1, nullptr, 0, nullptr, nullptr);
    auto *c = n > 0 ? static_cast<char *>(malloc(size_t(n))) : nullptr;
    if (c && WideCharToMultiByte(CP_UTF8, strict, s, -1, c, n, nullptr, nullptr) != n) {
        free(c);
        return nullptr;
    }
    return c;
}

bool empty(HANDLE h)
{
    FILE_END_OF_FILE_INFO size = {};
    return SetFileInformationByHandle(h, FileEndOfFileInfo, &size, sizeof size);
}

// With the lock held and no more writes to come.
void discard()
{
    // Emptied through the handle first: another hard link may keep the file.
    empty(file);
    // Whatever name keeps it, dated to 1970 it is older than any input to
    // make and ninja, which regenerate it.
    const FILETIME epoch = {0xd53e8000, 0x019db1de};
    SetFileTime(file, nullptr, nullptr, &epoch);
    // Removed by the handle, so it is the very file we wrote whatever became
    // of its name, once the last handle closes.
    FILE_DISPOSITION_INFO gone = {TRUE};
    if (!linked)
        SetFileInformationByHandle(file, FileDispositionInfo, &gone, sizeof gone);
    CloseHandle(file);
    out = nullptr;
}

// Ends the run as Windows ends a program on Ctrl-C, the output discarded.
BOOL WINAPI on_console(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT)
        return FALSE;
    AcquireSRWLockExclusive(&lock);
    if (out) {
        // The writer may be in the middle of a write; once it is stopped
        // no more bytes reach the file. The stream's lock would not stop
        // it: MinGW's _lock_file takes another lock than the stream calls
        // of wine's msvcrt. GetThreadContext waits until it has stopped.
        HANDLE t = OpenThread(THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT, FALSE, writer);
        CONTEXT c = {};
        c.ContextFlags = CONTEXT_CONTROL;
        if (t && SuspendThread(t) != DWORD(-1))
            GetThreadContext(t, &c);
        discard();
    }
    // At once: an exit would flush the stream.
    TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
    return TRUE;
}

// A text stream over h, which it then owns, or null with h closed.
FILE *stream(HANDLE h)
{
    int d = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY | _O_TEXT);
    if (d < 0) {
        CloseHandle(h);
        return nullptr;
    }
    FILE *fo = _fdopen(d, "wt");
    if (!fo)
        _close(d);
    return fo;
}

// With the lock held: a disk file is recorded before it is emptied, so that
// a Ctrl-C from the open on discards it. Devices and pipes are left alone.
bool track(FILE *fo, HANDLE h, const wchar_t *path)
{
    if (GetFileType(h) != FILE_TYPE_DISK)
        return true;
    HANDLE self = GetCurrentProcess();
    if (!DuplicateHandle(self, h, self, &file, 0, FALSE, DUPLICATE_SAME_ACCESS))
        return false;
    DWORD a = GetFileAttributesW(path);
    linked = a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT);
    writer = GetCurrentThreadId();
    out = fo;
    if (empty(file))
        return true;
    CloseHandle(file);
    out = nullptr;
    return false;
}

// The volume and file index that name a file; only files on disk compare.
bool identity(HANDLE h, BY_HANDLE_FILE_INFORMATION *id)
{
    return GetFileType(h) == FILE_TYPE_DISK && GetFileInformationByHandle(h, id);
}

bool one_file(const BY_HANDLE_FILE_INFORMATION &a, const BY_HANDLE_FILE_INFORMATION &b)
{
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
           a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

// The same by name.
bool identity(const char *path, BY_HANDLE_FILE_INFORMATION *id)
{
    wchar_t *w = wide(path);
    // Access 0 reads the attributes only: it neither empties nor waits.
    HANDLE h = w ? CreateFileW(w, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, 0, nullptr)
                 : INVALID_HANDLE_VALUE;
    free(w);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    bool ok = identity(h, id);
    CloseHandle(h);
    return ok;
}

// Whether handle h reaches the input's file: the open stream's, or, when
// the input could not be opened, the file its name reaches now.
bool is_input(HANDLE h, const char *inputfile, FILE *fi)
{
    BY_HANDLE_FILE_INFORMATION a, b;
    HANDLE in = fi ? reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(fi))) : nullptr;
    return (in ? identity(in, &a) : identity(inputfile, &a)) && identity(h, &b) &&
           one_file(a, b);
}

} // namespace

// The C runtime keeps descriptors 0 to 2 for the standard streams even when
// the process was given none, so no file can take their place.
bool std_open()
{
    return true;
}

// _stat gives no inode here, so the files are compared by identity.
bool same_file(const char *inputfile, const char *outputfile)
{
    BY_HANDLE_FILE_INFORMATION a, b;
    return identity(inputfile, &a) && identity(outputfile, &b) && one_file(a, b);
}

FILE *in_open(const char *path)
{
    wchar_t *w = wide(path);
    FILE *fi = w ? _wfopen(w, L"rb") : nullptr;
    free(w);
    return fi;
}

FILE *out_open(const char *path, const char *inputfile, FILE *fi, bool *same)
{
    *same = false;
    wchar_t *w = wide(path);
    if (!w)
        return nullptr;
    AcquireSRWLockExclusive(&lock);
    // As fopen(path, "wt") opens it, but not emptied yet, and with the right
    // to remove it through the handle. Where that right is refused, or a
    // reader's share mode leaves it out (fopen's does), the file can still
    // be written, and a failure empties it.
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
    HANDLE h = CreateFileW(w, GENERIC_WRITE | DELETE, share, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD e = GetLastError();
    if (h == INVALID_HANDLE_VALUE && (e == ERROR_ACCESS_DENIED || e == ERROR_SHARING_VIOLATION))
        h = CreateFileW(w, GENERIC_WRITE, share, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                        nullptr);
    // The names were compared before the opens; the file itself is compared
    // now, before it is emptied.
    if (h != INVALID_HANDLE_VALUE && is_input(h, inputfile, fi)) {
        *same = true;
        CloseHandle(h);
        h = INVALID_HANDLE_VALUE;
    }
    FILE *fo = h != INVALID_HANDLE_VALUE ? stream(h) : nullptr;
    if (fo && !track(fo, h, w)) {
        // Without the cleanup a failure could not be undone.
        fclose(fo);
        fo = nullptr;
    }
    ReleaseSRWLockExclusive(&lock);
    free(w);
    return fo;
}

FILE *msg_out(const char *inputfile, FILE *fi)
{
    if (is_input(GetStdHandle(STD_OUTPUT_HANDLE), inputfile, fi))
        return is_input(GetStdHandle(STD_ERROR_HANDLE), inputfile, fi) ? nullptr : stderr;
    return stdout;
}

bool out_close(FILE *fo, bool complete)
{
    // A Ctrl-C during a successful close must not discard the finished
    // file; it waits, and then ends the run.
    AcquireSRWLockExclusive(&lock);
    bool ok = fclose(fo) == 0 && complete;
    if (out && ok) {
        // The stream's close was the one that flushed; this one loses nothing.
        CloseHandle(file);
        out = nullptr;
    }
    if (out)
        discard();
    ReleaseSRWLockExclusive(&lock);
    return ok;
}

// The arguments in UTF-8 for run(), and back in UTF-16 for every open, so
// that names outside the ANSI code page reach the files they name.
int wmain(int argc, wchar_t **wargv)
{
    // Before anything else, so that a Ctrl-C at any instant ends the run
    // the same way.
    SetConsoleCtrlHandler(on_console, TRUE);
    auto **argv = static_cast<char **>(calloc(size_t(argc) + 1, sizeof(char *)));
    bool ok = argv != nullptr;
    for (int i = 0; ok && i < argc; i++)
        ok = (argv[i] = narrow(wargv[i])) != nullptr;
    if (!ok) {
        puts(msg_open);
        return -1;
    }
    return run(argc, argv);
}
