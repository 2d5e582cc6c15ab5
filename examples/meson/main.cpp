// Lists what it carries: the logo's size, then each file of site/ with its
// size. Given a name, writes that file's bytes instead, or fails.
#include "logo.h"
#include "site.h"

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc == 2) {
        const embedsrc_file *file = v_mpg_site_find(argv[1]);
        if (!file) {
            std::fprintf(stderr, "%s: no such file\n", argv[1]);
            return 1;
        }
        return std::fwrite(file->data, 1, file->size, stdout) != file->size ||
               std::fflush(stdout) != 0;
    }
    std::printf("logo %d\n", v_mpg_logo_size);
    for (size_t i = 0; i < v_mpg_site_count; i++)
        std::printf("%s %zu\n", v_mpg_site_files[i].name, v_mpg_site_files[i].size);
    return std::fflush(stdout) != 0;
}
