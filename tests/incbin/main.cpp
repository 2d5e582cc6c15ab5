// The C program, compiled as C++ in a project without C, where the C++
// objects are checked too.
#include "main.c"
