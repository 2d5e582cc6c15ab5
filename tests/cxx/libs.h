// What the translation units of the libraries read through their objects.
#include <cstddef>

const void *one_a();
const void *one_b();
std::size_t one_find(const char *name);
const void *two_a();
const void *two_b();
std::size_t two_find(const char *name);
