/*
 * Exits 0 only when the embedded blob matches the file named by its one argument.
 */
#include "embedsrc/blob.h"
#include "same.h"

int main(int argc, char **argv)
{
    return argc == 2 && same(v_mpg_blob, v_mpg_blob_length, argv[1]) ? 0 : 1;
}
