// The same checks, compiled as C++.
#include "check.c"
