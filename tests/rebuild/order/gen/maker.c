/* maker <file> <text>: writes the text to the file. */
#include <stdio.h>

int main(int argc, char **argv)
{
    FILE *f;
    if (argc != 3 || !(f = fopen(argv[1], "wb")))
        return 1;
    return fputs(argv[2], f) < 0 || fclose(f) != 0;
}
