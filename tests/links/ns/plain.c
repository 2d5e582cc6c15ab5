/* The C names that the README gives, declared as a program that does not
   include the headers declares them: they must read each library's own
   data, also where embedsrc-gen wrote the index or the data. */
#include <stddef.h>
#include <stdio.h>

struct embedsrc_file {
    const char *name;
    const unsigned char *data;
    size_t size;
};
struct embedsrc_meta {
    const char *type;
    const char *etag;
    const unsigned char *gzip;
    size_t gzip_size;
};
extern const struct embedsrc_meta *const v_mpg_one_docs_meta[];
extern const size_t v_mpg_one_docs_count;
const struct embedsrc_file *v_mpg_one_docs_find(const char *name);
extern const struct embedsrc_file v_mpg_app_two_docs_files[];
extern const struct embedsrc_meta *const v_mpg_app_two_docs_meta[];
extern const size_t v_mpg_app_two_docs_count;
extern const unsigned char v_mpg_three_logo[];
extern const int v_mpg_three_logo_length;
extern const unsigned char v_mpg_app_two_logo[];
extern const int v_mpg_app_two_logo_length;

void plain_show(void)
{
    printf("%lu %s %s", (unsigned long)v_mpg_one_docs_count, v_mpg_one_docs_meta[0]->type,
           (const char *)v_mpg_one_docs_find("readme.txt")->data);
    printf("%lu %s %s", (unsigned long)v_mpg_app_two_docs_count, v_mpg_app_two_docs_meta[0]->type,
           (const char *)v_mpg_app_two_docs_files[0].data);
    printf("%d %s\n", v_mpg_three_logo_length, (const char *)v_mpg_three_logo);
    printf("%d %s\n", v_mpg_app_two_logo_length, (const char *)v_mpg_app_two_logo);
}
