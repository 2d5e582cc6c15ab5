/* Whether embedded data holds exactly the bytes of the file at path. */
#ifdef __cplusplus
extern "C"
#endif
int same(const unsigned char *data, int length, const char *path);
