// Loads the plugins named on the command line, each with RTLD_LOCAL, or
// RTLD_GLOBAL after "global", and prints what the host and each plugin
// read.
#include <dlfcn.h>

#include <cstddef>
#include <cstdio>
#include <cstring>

extern "C" void host_read(const char **, size_t *, const char **, size_t *);

typedef void reader(const char **, size_t *, const char **, size_t *);

static void show(reader *read)
{
    const char *logo, *page;
    size_t logo_size, page_size;
    read(&logo, &logo_size, &page, &page_size);
    std::printf("%.*s%.*s", static_cast<int>(logo_size), logo, static_cast<int>(page_size), page);
}

int main(int argc, char **argv)
{
    int mode = RTLD_NOW | RTLD_LOCAL;
    show(host_read);
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "global") == 0) {
            mode = RTLD_NOW | RTLD_GLOBAL;
            continue;
        }
        void *h = dlopen(argv[i], mode);
        void *read = h ? dlsym(h, "plugin_read") : nullptr;
        if (!read) {
            std::fprintf(stderr, "%s\n", dlerror());
            return 1;
        }
        show(reinterpret_cast<reader *>(read));
    }
    return std::fflush(stdout) != 0;
}
