/*
 * Prints both strings on one line, a_logo's first, then b_logo's.
 */
#include <stdio.h>

const char *a_logo(void);
const char *b_logo(void);

int main(void)
{
    printf("%s %s\n", a_logo(), b_logo());
    return 0;
}
