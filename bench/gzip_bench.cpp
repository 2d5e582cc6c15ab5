// gzip_bench FOLDER: the metadata step of a bundle over every file under
// FOLDER, as the build would run it. Prints one line of key=value figures:
// files and bytes; the gzip copies of all files and of those that pay at the
// default thresholds; and the microseconds spent in gzip and in etag alone,
// reading excluded.
#include "meta.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: gzip_bench FOLDER\n");
        return 2;
    }
    using clock = std::chrono::steady_clock;
    clock::duration gz_time{}, tag_time{};
    size_t files = 0, bytes = 0, gz_all = 0, paid = 0, paid_bytes = 0, copies = 0;
    for (const auto &e : fs::recursive_directory_iterator(argv[1])) {
        if (!e.is_regular_file())
            continue;
        std::string data(e.file_size(), '\0');
        std::ifstream f(e.path(), std::ios::binary);
        if (!f.read(data.data(), std::streamsize(data.size()))) {
            fprintf(stderr, "gzip_bench: cannot read %s\n", e.path().c_str());
            return 1;
        }
        auto p = reinterpret_cast<const unsigned char *>(data.data());
        std::string gz;
        auto t0 = clock::now();
        if (!gzip(p, data.size(), gz)) {
            fprintf(stderr, "gzip_bench: zlib failed on %s\n", e.path().c_str());
            return 1;
        }
        auto t1 = clock::now();
        std::string tag = etag(p, data.size());
        auto t2 = clock::now();
        gz_time += t1 - t0;
        tag_time += t2 - t1;
        files++;
        bytes += data.size();
        gz_all += gz.size();
        if (pays(data.size(), gz.size())) {
            paid++;
            paid_bytes += data.size();
            copies += gz.size();
        }
    }
    using us = std::chrono::microseconds;
    printf("files=%zu bytes=%zu gzip_all=%zu paid=%zu paid_bytes=%zu copies=%zu gzip_us=%lld "
           "etag_us=%lld\n",
           files, bytes, gz_all, paid, paid_bytes, copies,
           (long long)std::chrono::duration_cast<us>(gz_time).count(),
           (long long)std::chrono::duration_cast<us>(tag_time).count());
    return fflush(stdout) == 0 ? 0 : 1;
}
