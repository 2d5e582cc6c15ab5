/*
 * Gives out the badge's address and a help file's size, 0 if absent.
 */
#include "embedsrc/no_badge.h"
#include "embedsrc/help.h"
#include "libs.h"

const void *two_a() { return no::badge.data(); }
std::size_t two_find(const char *name)
{
    auto f = embedsrc::help.find(name);
    return f ? f->size() : 0;
}
