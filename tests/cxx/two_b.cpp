/*
 * Gives out the first help entry's data, so help must not be empty.
 */
#include "embedsrc/no_badge.h"
#include "embedsrc/help.h"
#include "libs.h"

const void *two_b() { return embedsrc::help.begin()->data(); }
