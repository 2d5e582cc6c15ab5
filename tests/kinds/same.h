/* Whether embedded data holds exactly the bytes of the file at path. */
int same(const unsigned char *data, int length, const char *path);
