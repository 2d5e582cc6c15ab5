// Checks both embedded files against the files given on the command line.
#include "embedsrc/logo.h"
#include "embedsrc/notes.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

static bool same(const unsigned char *data, int length, const char *path)
{
    std::ifstream f(path, std::ios::binary);
    std::string file{std::istreambuf_iterator<char>(f), {}};
    // length counts the zero that ends the literal.
    bool ok = f.is_open() && size_t(length) == file.size() + 1 && data[file.size()] == 0 &&
              file.compare(0, file.size(), reinterpret_cast<const char *>(data), file.size()) == 0;
    if (!ok)
        std::printf("%s: embedded bytes differ\n", path);
    return ok;
}

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    bool logo = same(v_mpg_logo, v_mpg_logo_length, argv[1]);
    bool notes = same(v_mpg_notes, v_mpg_notes_length, argv[2]);
    return logo && notes ? 0 : 1;
}
