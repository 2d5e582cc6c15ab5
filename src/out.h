// The output file of a run, and what a failure does to it: a build must
// never compile a partial source, and nothing that is not ours is touched.
#pragma once

#include <cstdio>

// Opens path for writing as fopen(path, "wt") does, creating or emptying
// it; null if it cannot be opened or kept track of. A regular file is
// emptied only once SIGINT, SIGTERM and SIGHUP (unless ignored at start-up)
// discard the output and end the run by the same signal, so that a signal
// at any instant leaves the previous file, none, or a discarded one. From
// here on a file-size limit makes a write fail instead of killing the run.
FILE *out_open(const char *path);

// Closes fo. With complete set and a successful close the file is final,
// safe from any later signal, and the result is true. Otherwise the result
// is false and a regular output file has been discarded: emptied, its name
// removed if that name is still the file itself (not a symbolic link to
// it), and, as some name may still reach it, dated to the epoch so that
// make and ninja rebuild it. Devices, pipes and sockets are left alone.
bool out_close(FILE *fo, bool complete);
