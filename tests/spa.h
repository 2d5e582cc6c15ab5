// The single-page app's bundle of spa.c, as the responder's tests, its
// fuzz target and its benchmark read it.
#pragma once

#include "embedsrc/bundle.h"

extern "C" {
extern const struct embedsrc_file spa_files[];
extern const struct embedsrc_meta *const spa_meta[];
extern const size_t spa_count, spa_fallback;
}

const embedsrc::bundle::files spa(spa_files, spa_meta, &spa_count, &spa_fallback);
