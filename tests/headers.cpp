// Writes the headers of a bundle named site, in namespace test, into
// <folder>/embedsrc, with the C++ text that ships and a C part as the
// build's: the tests of the bundle types and of the responder include them.
//
//   headers <folder>
#include "cxx.h"

#include <cstdio>
#include <string>

static bool write(const std::string &path, const std::string &text)
{
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: headers <folder>\n");
        return 2;
    }
    std::string dir = std::string(argv[1]) + "/embedsrc/";
    std::string bundle = R"(#ifndef EMBEDSRC_BUNDLE_H
#define EMBEDSRC_BUNDLE_H
#include <stddef.h>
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
)" + cxx_types() + "#endif\n";
    std::string site = R"(#ifndef EMBEDSRC_site_H
#define EMBEDSRC_site_H
#include "embedsrc/bundle.h"
#ifdef __cplusplus
extern "C" {
#endif
extern const struct embedsrc_file v_mpg_site_files[];
extern const struct embedsrc_meta *const v_mpg_site_meta[];
extern const size_t v_mpg_site_count;
#ifdef __cplusplus
}
#endif
)" + cxx_bundle("site", "test") + "#endif\n";
    if (!write(dir + "bundle.h", bundle) || !write(dir + "site.h", site) ||
        !write(dir + "http.h", cxx_http())) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
