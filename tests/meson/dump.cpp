// The same program, compiled as C++.
#include "dump.c"
