/*
 * Gives out the icon's address and a file's size, 0 if absent.
 */
#include "embedsrc/one_web_docs.h"
#include "embedsrc/one_icon.h"
#include "libs.h"

const void *one_a() { return one::icon.data(); }
std::size_t one_find(const char *name)
{
    auto f = one::web::docs.find(name);
    return f ? f->size() : 0;
}
