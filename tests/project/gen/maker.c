/* Writes its input with every byte inverted. */
#include <stdio.h>

int main(int argc, char **argv)
{
    FILE *in = argc == 3 ? fopen(argv[1], "rb") : NULL;
    FILE *out = in ? fopen(argv[2], "wb") : NULL;
    int c;
    if (!out)
        return 1;
    while ((c = getc(in)) != EOF)
        putc(~c & 0xff, out);
    return fclose(out) != 0;
}
