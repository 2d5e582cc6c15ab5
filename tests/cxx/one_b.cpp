/*
 * Gives out the icon's address as a second translation unit sees it.
 */
#include "embedsrc/one_web_docs.h"
#include "embedsrc/one_icon.h"
#include "libs.h"

const void *one_b() { return one::icon.data(); }
