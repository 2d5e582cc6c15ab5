/* The data is all this library holds. */
int sh_unused(void);

int sh_unused(void)
{
    return 0;
}
