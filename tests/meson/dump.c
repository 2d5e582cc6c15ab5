/* dump <variable>: writes the bytes of that embedding; dump <bundle>:
   lists its entries, a name and a size a line, in index order; dump
   <bundle> <name>: writes that entry. Fails for a name that is not there.
   Compiled as C, and as C++ through dump.cpp, where it reads the files
   through the C++ objects. */
#include "embedsrc/app_assets_named.h"
#include "embedsrc/big.h"
#include "embedsrc/empty.h"
#include "embedsrc/logo.h"
#include "embedsrc/rt.h"
#include "embedsrc/site.h"
#include "embedsrc/ui_web.h"

#include <stdio.h>
#include <string.h>

/* The size is a constant of the preprocessor and of the language. */
#if v_mpg_logo_size != 379 || v_mpg_big_size != 70115 || v_mpg_empty_size != 0
#error "the size constants are not the files' sizes"
#endif
#ifdef __cplusplus
static_assert(v_mpg_logo_size == 379 && sizeof v_mpg_logo == 380, "the logo's size");
static_assert(sizeof v_mpg_big == v_mpg_big_size + 1, "the big file's size");
static_assert(embedsrc::logo.size() == 379 && app::assets::named.size() == 379,
              "the objects' sizes");
#else
_Static_assert(v_mpg_logo_size == 379 && sizeof v_mpg_logo == 380, "the logo's size");
_Static_assert(sizeof v_mpg_big == v_mpg_big_size + 1, "the big file's size");
#endif

static int put(const unsigned char *data, size_t size)
{
    return fwrite(data, 1, size, stdout) != size || fflush(stdout) != 0;
}

#ifdef __cplusplus
/* The same through a bundle's object. */
static int bundle(const embedsrc::bundle::files &files, const char *name)
{
    if (!name) {
        for (const auto &entry : files)
            printf("%.*s %lu\n", static_cast<int>(entry.name().size()), entry.name().data(),
                   static_cast<unsigned long>(entry.size()));
        return fflush(stdout) != 0;
    }
    auto f = files.find(name);
    return f ? put(f->data(), f->size()) : 1;
}
#endif

static int bundle(const struct embedsrc_file *files, size_t count,
                  const struct embedsrc_file *(*find)(const char *), const char *name)
{
    const struct embedsrc_file *f;
    size_t i;
    if (!name) {
        for (i = 0; i < count; i++)
            printf("%s %lu\n", files[i].name, (unsigned long)files[i].size);
        return files[count].name != NULL || fflush(stdout) != 0;
    }
    f = find(name);
    return f ? put(f->data, f->size) : 1;
}

int main(int argc, char **argv)
{
    const char *what = argc > 1 ? argv[1] : "";
    const char *name = argc > 2 ? argv[2] : NULL;
#ifdef __cplusplus
    if (!strcmp(what, "named"))
        return put(app::assets::named.data(), app::assets::named.size());
    if (!strcmp(what, "rt"))
        return put(embedsrc::rt.data(), embedsrc::rt.size());
    if (!strcmp(what, "site"))
        return bundle(embedsrc::site, name);
    if (!strcmp(what, "web"))
        return bundle(ui::web, name);
#else
    if (!strcmp(what, "named"))
        return put(v_mpg_app_assets_named, v_mpg_app_assets_named_size);
#endif
    if (!strcmp(what, "logo"))
        return put(v_mpg_logo, v_mpg_logo_size);
    if (!strcmp(what, "big"))
        return put(v_mpg_big, v_mpg_big_size);
    if (!strcmp(what, "empty"))
        return put(v_mpg_empty, v_mpg_empty_size) || v_mpg_empty_length != 1;
    if (!strcmp(what, "rt"))
        return put(v_mpg_rt, v_mpg_rt_size) || v_mpg_rt_length != (int)v_mpg_rt_size + 1;
    if (!strcmp(what, "site"))
        return bundle(v_mpg_site_files, v_mpg_site_count, v_mpg_site_find, name);
    if (!strcmp(what, "web"))
        return bundle(v_mpg_ui_web_files, v_mpg_ui_web_count, v_mpg_ui_web_find, name);
    return 1;
}
