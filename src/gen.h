// embedsrc-gen: the program that the CMake and Meson helpers and make's
// fragment run at build time to write the headers, and the sources of
// bundles, that they compile. One program, so that the builds can never
// write different text.
//
//   embedsrc-gen headers <list> <source-folder>
//   embedsrc-gen check <variable> <input>
//   embedsrc-gen embed <variable> <input> <source> <header> [options]
//   embedsrc-gen bundle <name> <folder> <source> <header> [options]
//   embedsrc-gen shared <folder>
//   embedsrc-gen --help | --version
//
// Every output is rewritten only when its text changes, so that what
// includes it compiles again only then. A failure is one line on standard
// error and status 1, and leaves every output as it was.
#pragma once

// Runs one command line of embedsrc-gen; the exit status.
int gen(int argc, char **argv);
