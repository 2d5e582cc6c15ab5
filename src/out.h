// The files of a run, on each platform: the checks before the opens, the
// input, and the output and what a failure does to it. A build must never
// compile a partial source, and nothing that is not ours is touched.
// out.cpp is POSIX and out_win.cpp Windows; each also holds the entry point,
// which hands the command line to run().
#pragma once

#include <cstdio>

// Makes sure the standard streams are open, so that no file opened later
// takes the place of one; false if that cannot be done.
bool std_open();

// Whether the two names reach one file, which the output's open would
// empty before the input is read.
bool same_file(const char *inputfile, const char *outputfile);

// Opens path for reading as fopen(path, "rb") does.
FILE *in_open(const char *path);

// Opens path for writing as fopen(path, "wt") does, creating or emptying
// it; null if it cannot be opened or kept track of. fi is the input, or
// null if inputfile could not be opened. If the file opened is the input's
// (through /proc/self/fd, say, which names the input's descriptor only once
// the input is open, or a symbolic link re-pointed since same_file), it is
// left as it was, *same is set and the result is null. A regular file is
// emptied only once SIGINT, SIGTERM and SIGHUP (unless ignored at start-up)
// discard the output and end the run by the same signal, so that a signal
// at any instant leaves the previous file, none, or a discarded one. From
// here on a file-size limit makes a write fail instead of killing the run.
// On Windows the file is written in text mode, each line feed as CR LF, and
// Ctrl-C, Ctrl-Break and closing the console discard a file being written
// and end the run with STATUS_CONTROL_C_EXIT.
FILE *out_open(const char *path, const char *inputfile, FILE *fi, bool *same);

// Where a message goes: standard output, unless that is the input's file
// (`>> in.bin`), which the tool never writes; then standard error, or
// nowhere (null) if that is the input's file too. fi is the input, or null
// if it was not opened.
FILE *msg_out(const char *inputfile, FILE *fi);

// Closes fo. With complete set and a successful close the file is final,
// safe from any later signal, and the result is true. Otherwise the result
// is false and a regular output file has been discarded: emptied, its name
// removed if that name is still the file itself (not a symbolic link to
// it), and, as some name may still reach it, dated to the epoch so that
// make and ninja rebuild it. Devices, pipes and sockets are left alone.
bool out_close(FILE *fo, bool complete);
