/* Writes its embedded logo to standard output. */
#include <stdio.h>

extern const unsigned char v_mpg_logo[];
extern const int v_mpg_logo_length;

int main(void)
{
    size_t size = (size_t)v_mpg_logo_length - 1; /* without the literal's zero */
    return fwrite(v_mpg_logo, 1, size, stdout) == size && fflush(stdout) == 0 ? 0 : 1;
}
