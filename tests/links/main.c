/* Calls crimson before azure, which fixes the order of the two output lines. */
void crimson_show(void);
void azure_show(void);

int main(void)
{
    crimson_show();
    azure_show();
    return 0;
}
