/* Supplies main's exit status, 0, from a second translation unit. */
int other(void)
{
    return 0;
}
