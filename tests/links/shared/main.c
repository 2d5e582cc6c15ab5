/* Leaves all output to show() and exits 0 once it returns. */
void show(void);

int main(void)
{
    show();
    return 0;
}
