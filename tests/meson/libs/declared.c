/* v_mpg_logo declared as a source may, without the header. */
#include <stdio.h>

extern const unsigned char v_mpg_logo[];

int main(void)
{
    printf("%s\n", (const char *)v_mpg_logo);
    return 0;
}
