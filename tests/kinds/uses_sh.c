/*
 * Exits 0 only when the embedded notes match the file named by the argument.
 */
#include "embedsrc/notes.h"
#include "same.h"

int main(int argc, char **argv)
{
    return argc == 2 && same(v_mpg_notes, v_mpg_notes_length, argv[1]) ? 0 : 1;
}
