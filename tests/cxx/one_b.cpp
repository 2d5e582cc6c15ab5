#include "embedsrc/docs.h"
#include "embedsrc/icon.h"
#include "libs.h"

const void *one_b() { return &one::icon; }
