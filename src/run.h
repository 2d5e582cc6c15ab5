// The command line and one run of embedsrc: embedsrc variable inputfile outputfile.
//
// Every message goes to standard output, or to standard error where
// standard output is the input's file. Exit status 0 after a complete
// conversion, -1 (255 to a shell) for the usage text or any of these:
#pragma once

inline constexpr char msg_open[] = "Error opening files";
inline constexpr char msg_same[] = "Input and output are the same file";
inline constexpr char msg_read[] = "Error reading input file";
inline constexpr char msg_write[] = "Error writing output file";

// The whole run, from the command line to the exit status. Each platform's
// entry point calls it: as POSIX passes the arguments, or in UTF-8 on Windows.
int run(int argc, char **argv);
