/*
 * Prints the embedded font, then the glyphs if GLYPHS is defined, bounded by size.
 */
#include "embedsrc/font.h"
#ifdef GLYPHS
#include "embedsrc/glyphs.h"
#endif

#include <stdio.h>

int main(void)
{
    printf("%.*s\n", (int)v_mpg_font_size, (const char *)v_mpg_font);
#ifdef GLYPHS
    printf("%.*s\n", (int)v_mpg_glyphs_size, (const char *)v_mpg_glyphs);
#endif
    return 0;
}
