/* Pulls crimson's object out of its archive. */
void crimson_show(void);
void (*mid_keep)(void) = crimson_show;
