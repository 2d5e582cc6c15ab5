// Checks each C++ object against the file it holds and against the C
// interface beside it, with no allocation on the way.
//
//   check<std> <folder of site/, notes.txt and late.txt>
#include "embedsrc/2x.h"
#include "embedsrc/all.h"
#include "embedsrc/class.h"
#include "embedsrc/app_embedsrc_dots.h"
#include "embedsrc/app_embedsrc_dots_b.h"
#include "embedsrc/nodirs.h"
#include "embedsrc/nodirs_b.h"
#include "embedsrc/web_assets_pub_b.h"
#include "embedsrc/app_std_late.h"
#include "embedsrc/logo.h"
#include "embedsrc/app_text_notes.h"
#include "embedsrc/odd.h"
#include "embedsrc/web_assets_pub.h"
#include "embedsrc/tiny.h"
#include "embedsrc/just.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>
#include <string_view>
#if __cplusplus >= 202002L
#include <ranges>
#endif

// A view, a span or a bundle that allocated would end the run here.
void *operator new(std::size_t) { std::abort(); }
void *operator new[](std::size_t) { std::abort(); }

// Being static_asserts, these also prove that size(), data() and end() work in constant
// expressions. One that stopped being constexpr would break the build, not a run.
static_assert(embedsrc::logo.size() == v_mpg_logo_size, "size() is the constant");
static_assert(app::text::notes.size() == v_mpg_app_text_notes_size, "size() in NAMESPACE");
static_assert(embedsrc::logo.data() == v_mpg_logo, "data() is the array");
static_assert(embedsrc::logo.end() == v_mpg_logo + v_mpg_logo_size, "end() is constant");
#if __cplusplus >= 202002L
// Held in a constexpr variable so that the extent can be read from its type and the pointer and
// size from its value, all while compiling.
constexpr auto logo_span = embedsrc::logo.span();
static_assert(decltype(logo_span)::extent == v_mpg_logo_size, "span() has the size as extent");
static_assert(logo_span.data() == v_mpg_logo && logo_span.size() == v_mpg_logo_size, "span()");
static_assert(decltype(app::std::late.span())::extent == std::dynamic_extent,
              "RUNTIME_SIZE gives a dynamic span");
static_assert(std::forward_iterator<embedsrc::bundle::iterator> &&
                  std::ranges::forward_range<embedsrc::bundle::files> &&
                  std::ranges::forward_range<embedsrc::bundle::range>,
              "a bundle and its ranges work with the algorithms of <ranges>");
#endif

// Becomes 1 at the first failure and is never reset, so the checks carry on and main returns it as
// the exit status.
static int failed;

static void fail(const char *what, std::string_view name)
{
    // A string_view need not end in a null, so the length goes in as the precision, which printf
    // takes as an int.
    std::printf("FAIL: %s: %.*s\n", what, static_cast<int>(name.size()), name.data());
    failed = 1;
}

// The file at folder/name, read into a buffer that lasts until the next call.
static std::string_view slurp(const char *folder, std::string_view name)
{
    static char path[4096];
    // Static storage avoids operator new, which aborts here. A file of more than 65536 bytes would
    // be cut to that size and then fail its comparison, so the test files have to stay within it.
    static char buf[1 << 16];
    std::snprintf(path, sizeof path, "%s/%.*s", folder, static_cast<int>(name.size()),
                  name.data());
    std::FILE *f = std::fopen(path, "rb");
    if (!f) {
        // The empty view returned next would equal an empty embedding, but the failure is already
        // recorded by then.
        fail("cannot open", path);
        return {};
    }
    std::size_t n = std::fread(buf, 1, sizeof buf, f);
    std::fclose(f);
    return {buf, n};
}

// An embedding: its view, its bytes by range-for and its C array.
template <class T>
static void blob(const T &obj, const char *folder, const char *file, const unsigned char *c)
{
    // This view points into slurp's static buffer, so nothing below may call slurp again while it
    // is in use.
    std::string_view want = slurp(folder, file);
    std::string_view got = obj.view();
    // Equal bytes are not enough: view() and data() must both point at the C array itself, which
    // shows that nothing was copied. The array also has to hold a zero just past its size.
    if (got != want || obj.size() != want.size() || obj.data() != c ||
        got.data() != static_cast<const void *>(c) || c[obj.size()] != 0)
        fail("view, size or data", file);
    std::size_t i = 0;
    for (unsigned char ch : obj) {
        if (i >= want.size() || ch != static_cast<unsigned char>(want[i]))
            break;
        i++;
    }
    // A differing byte stops the loop with i short of the file's size. An object with too many
    // bytes stops it at i equal to that size, so the distance from begin to end is compared as
    // well: 4 bytes against a file of 3 leave i at 3 and a distance of 4.
    if (i != want.size() || obj.end() - obj.begin() != static_cast<std::ptrdiff_t>(i))
        fail("range-for", file);
#if __cplusplus >= 202002L
    auto s = obj.span();
    if (s.data() != c || s.size() != want.size())
        fail("span", file);
#endif
}

struct row {
    const char *name;
    const embedsrc::bundle::files &files;
    const struct embedsrc_file *c; // the C index
    std::size_t count;
    const char *prefix;
    // Unused places are null pointers, and entries() counts up to the first of them. A bundle of
    // more than 12 files needs a larger array here and a larger bound there.
    const char *names[12]; // in index order
};

static const row bundles[] = {
    {"all", embedsrc::all, v_mpg_all_files, v_mpg_all_count, "",
     {".hidden", "N", "docs/guide.txt", "img/deep/x.png", "img/icon.svg", "img/logo.png",
      "img/old.tmp", "index.html", "notes.tmp", "skip/secret.txt", "style.css"}},
    // GLOB, then EXCLUDE of a folder and of *.tmp at every depth, then PREFIX.
    {"pub", web::assets::pub, v_mpg_web_assets_pub_files, v_mpg_web_assets_pub_count, "static/",
     {"static/docs/guide.txt", "static/img/deep/x.png", "static/img/logo.png",
      "static/index.html", "static/style.css"}},
    // Dotfiles are kept unless excluded; img/* reaches img/deep.
    {"dots", app::embedsrc::dots, v_mpg_app_embedsrc_dots_files, v_mpg_app_embedsrc_dots_count, "",
     {".hidden", "N", "docs/guide.txt", "index.html", "notes.tmp", "skip/secret.txt",
      "style.css"}},
    {"pub_b", web::assets::pub_b, v_mpg_web_assets_pub_b_files, v_mpg_web_assets_pub_b_count, "static/",
     {"static/docs/guide.txt", "static/img/deep/x.png", "static/img/logo.png",
      "static/index.html", "static/style.css"}},
    {"dots_b", app::embedsrc::dots_b, v_mpg_app_embedsrc_dots_b_files,
     v_mpg_app_embedsrc_dots_b_count, "",
     {".hidden", "N", "docs/guide.txt", "index.html", "notes.tmp", "skip/secret.txt",
      "style.css"}},
    // A folder left out by its name, with or without its slash.
    {"nodirs", embedsrc::nodirs, v_mpg_nodirs_files, v_mpg_nodirs_count, "",
     {".hidden", "N", "index.html", "notes.tmp", "skip/secret.txt", "style.css"}},
    {"nodirs_b", embedsrc::nodirs_b, v_mpg_nodirs_b_files, v_mpg_nodirs_b_count, "",
     {".hidden", "N", "index.html", "notes.tmp", "skip/secret.txt", "style.css"}},
    {"tiny", embedsrc::tiny, v_mpg_tiny_files, v_mpg_tiny_count, "", {"index.html"}},
    {"just", embedsrc::just, v_mpg_just_files, v_mpg_just_count, "", {"N"}},
    {"odd", embedsrc::odd, v_mpg_odd_files, v_mpg_odd_count, "say \"hi\"\\@PROJECT_NAME@${x}?\?=;",
     {"say \"hi\"\\@PROJECT_NAME@${x}?\?=;index.html"}},
};

// A bundle's entries in order with their files, and find of each name
// from a buffer that goes on past it, of names not there, and as C finds.
static void entries(const row &b, const char *folder)
{
    std::size_t n = 0;
    while (n < 12 && b.names[n])
        n++;
    if (b.files.size() != n || b.count != n)
        fail("size()", b.name);
    std::size_t i = 0;
    for (const auto &e : b.files) {
        // Testing i first keeps a bundle with too many entries from reading past the expected
        // names. After one mismatch the later ones would say little, so the function ends.
        if (i == n || e.name() != b.names[i]) {
            fail("order", e.name());
            return;
        }
        // The files on disk lack the prefix: "static/docs/guide.txt" is read from
        // "docs/guide.txt". The name has just matched the table, so it is at least as long as the
        // prefix.
        std::string_view file = e.name().substr(std::strlen(b.prefix));
        if (e.view() != slurp(folder, file) || e.size() != e.view().size() ||
            e.data() != b.c[i].data || e.data()[e.size()] != 0)
            fail("entry", e.name());
        i++;
    }
    if (i != n)
        fail("range-for", b.name);
    for (i = 0; i < n; i++) {
        char buf[128];
        std::size_t len = std::strlen(b.names[i]);
        // No null follows the name, so a find that ignored the view's length would run on into the
        // x's. For "index.html" the lookups below try "index.htmlx" and "index.htm", so no bundle
        // may hold a name that differs from another just by such an ending. Names must be shorter
        // than the buffer.
        std::memset(buf, 'x', sizeof buf);
        std::memcpy(buf, b.names[i], len);
        auto f = b.files.find(std::string_view(buf, len));
        if (!f || f->data() != b.c[i].data || (*f).name() != b.names[i])
            fail("find", b.names[i]);
        if (b.files.find(std::string_view(buf, len + 1)) != nullptr ||
            b.files.find(std::string_view(buf, len - 1)) != nullptr)
            fail("find of a longer or shorter name", b.names[i]);
    }
    // The empty name sorts before every entry and "~" after them, which tries both ends of the
    // search. "docs" and "docs/" are folders, not entries.
    for (const char *missing : {"", "~", "docs", "docs/", "static/", "index.htm"}) {
        if (b.files.find(missing) != nullptr)
            fail("find of a missing name", missing);
    }
}

// Each folder under takes, with or without its slash, in each bundle,
// against a linear count of the names under its slash.
static void under(const row &b)
{
    for (const char *prefix : {"img/", "img", "img/deep/", "docs/", "nothing/", "", "/", ".", "~",
                               "static/", "static", "static/img/", "say \"", "index.html",
                               "im", "static/im"}) {
        std::size_t len = std::strlen(prefix), first = 0, want = 0;
        char key[64];
        // Both spellings of a folder give one key: "img" and "img/" become "img/" with len 4. The
        // added slash keeps "im" from matching "img/logo.png". For "" and "/" len ends as 0, so
        // strncmp compares nothing and every entry counts.
        if (len > 0 && prefix[len - 1] == '/')
            len--;
        std::snprintf(key, sizeof key, "%.*s/", static_cast<int>(len), prefix);
        len = len == 0 ? 0 : len + 1;
        for (std::size_t i = 0; i < b.count; i++) {
            if (std::strncmp(b.c[i].name, key, len) == 0) {
                if (want++ == 0)
                    first = i;
            }
        }
        auto r = b.files.under(prefix);
        if (r.size() != want || r.empty() != (want == 0))
            fail("under", prefix);
        std::size_t i = first;
        // Walking up from the first match relies on the index being sorted, which puts the names
        // under one folder side by side.
        for (auto it = r.begin(); it != r.end(); it++) {
            if (i >= b.count || it->data() != b.c[i].data)
                fail("under's entries", prefix);
            i++;
        }
    }
}

int main(int argc, char **argv)
{
    // Status 2 marks a wrong command line, apart from the 1 of a failed check.
    if (argc != 2)
        return 2;
    blob(embedsrc::logo, argv[1], "site/img/logo.png", v_mpg_logo);
    blob(app::text::notes, argv[1], "notes.txt", v_mpg_app_text_notes);
    blob(app::std::late, argv[1], "late.txt", v_mpg_app_std_late);
    if (app::std::late.size() != v_mpg_app_std_late_size)
        fail("RUNTIME_SIZE size()", "late");
    char site[4096];
    // Bundle names are relative to site/, while the single files above are given from the folder
    // itself.
    std::snprintf(site, sizeof site, "%s/site", argv[1]);
    for (const row &b : bundles) {
        entries(b, site);
        under(b);
    }
    // Neither name can be a C++ identifier, so these two are reached through their C constants
    // alone, which must agree.
    if (v_mpg_class_size != v_mpg_2x_size)
        fail("C part", "class");
    return failed;
}
