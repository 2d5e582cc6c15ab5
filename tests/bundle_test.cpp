// The bundle types that ship, over the hand-written index of site.c:
// entries by value with their metadata, find, under and a folder's
// listing, against the C index read in full.
#include "embedsrc/site.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

namespace {

// The C index's entries whose names start with prefix.
std::string linear(std::string_view prefix)
{
    std::string out;
    for (size_t i = 0; i < v_mpg_test_site_count; i++) {
        // substr clamps at the end of a name shorter than prefix, so such a name compares unequal
        // instead of throwing, and an empty prefix takes the whole index.
        if (std::string_view(v_mpg_test_site_files[i].name).substr(0, prefix.size()) == prefix)
            out += std::string(v_mpg_test_site_files[i].name) + " ";
    }
    return out;
}

TEST(Bundle, EntriesByValueHoldTheirFileAndMetadata)
{
    size_t i = 0;
    // i steps through the C index beside the iteration, so order is checked as well as content.
    // The ASSERT_LT stops a range that runs too long before it reads past the C arrays; the count
    // after the loop catches one that ends early.
    for (auto e : test::site) {
        ASSERT_LT(i, v_mpg_test_site_count);
        const embedsrc_file &f = v_mpg_test_site_files[i];
        const embedsrc_meta &m = *v_mpg_test_site_meta[i];
        EXPECT_EQ(e.name(), f.name);
        EXPECT_EQ(e.data(), f.data);
        EXPECT_EQ(e.size(), f.size);
        EXPECT_EQ(e.view().data(), reinterpret_cast<const char *>(f.data));
        EXPECT_EQ(e.view().size(), f.size);
        EXPECT_EQ(e.type(), m.type);
        EXPECT_EQ(e.etag(), m.etag);
        EXPECT_EQ(e.gzip().data(), reinterpret_cast<const char *>(m.gzip)) << f.name;
        EXPECT_EQ(e.gzip().size(), m.gzip_size) << f.name;
        i++;
    }
    EXPECT_EQ(i, v_mpg_test_site_count);
    EXPECT_EQ(test::site.size(), v_mpg_test_site_count);
    // A copy outlives the iterator that made it.
    auto it = test::site.begin();
    // The postfix step leaves first on a.js while it already stands at a.js.map, so first is read
    // after its iterator has moved on.
    auto first = *it++;
    EXPECT_EQ(first.name(), "a.js");
    EXPECT_EQ(it->name(), "a.js.map");
}

TEST(Bundle, FindsNamesAndNamesInFolders)
{
    for (size_t i = 0; i < v_mpg_test_site_count; i++) {
        std::string name = v_mpg_test_site_files[i].name;
        // The extra letters put no terminator after the name, so find must go by the view's
        // length. For a.js the two near misses below are a.jsx and a.j; the index must hold no
        // such neighbours, nor an empty name, whose size less one would wrap.
        std::string buf = name + "xyz";
        auto e = test::site.find(std::string_view(buf.data(), name.size()));
        ASSERT_TRUE(e) << name;
        EXPECT_EQ(e->data(), v_mpg_test_site_files[i].data);
        EXPECT_EQ(e->etag(), v_mpg_test_site_meta[i]->etag);
        EXPECT_EQ(test::site.find(std::string_view(buf.data(), name.size() + 1)), nullptr);
        EXPECT_EQ(test::site.find(std::string_view(buf.data(), name.size() - 1)), nullptr);
    }
    // The empty name sorts before the whole index and ~ after it, which tries both ends of a
    // search.
    for (const char *missing : {"", "img", "img/", "docs/", "index.htm", "/index.html", "~"})
        EXPECT_EQ(test::site.find(missing), nullptr) << missing;

    // Folder and name are joined by exactly one slash: im and g/logo.png must not run together
    // into img/logo.png, and img// keeps a slash too many. An empty name finds nothing, even where
    // the folder part is itself a file, as with style.css.
    struct {
        const char *folder, *name, *found;
    } cases[] = {
        {"img", "logo.png", "img/logo.png"},
        {"img/", "logo.png", "img/logo.png"},
        {"img", "deep/x.png", "img/deep/x.png"},
        {"", "index.html", "index.html"},
        {"/", "index.html", "index.html"},
        {"docs/", "index.html", "docs/index.html"},
        {"img", "index.html", nullptr},
        {"im", "g/logo.png", nullptr},
        {"img", "", nullptr},
        {"img//", "logo.png", nullptr},
        {"style.css", "", nullptr},
    };
    for (const auto &c : cases) {
        auto e = test::site.find(c.folder, c.name);
        if (c.found) {
            ASSERT_TRUE(e) << c.folder << " " << c.name;
            EXPECT_EQ(e->name(), c.found);
        } else {
            // The streamed operands are evaluated only when the check fails, so e is not null
            // where its name is read.
            EXPECT_EQ(e, nullptr) << c.folder << " " << c.name << ": " << e->name();
        }
    }
}

// A folder, named with or without its slash, holds the names under its
// slash and nothing that merely starts with its name.
TEST(Bundle, UnderAFolderIsItsFilesAtAnyDepth)
{
    struct {
        const char *folder, *prefix;
    } cases[] = {
        {"", ""},
        {"/", ""},
        {"img", "img/"},
        {"img/", "img/"},
        {"img/deep", "img/deep/"},
        {"img/deep/", "img/deep/"},
        {"docs", "docs/"},
        {"im", "im/"},
        {"img.txt", "img.txt/"},
        {"index.html", "index.html/"},
        {"img//", "img//"},
        {"nothing", "nothing/"},
        {"~", "~/"},
    };
    for (const auto &c : cases) {
        auto r = test::site.under(c.folder);
        std::string got;
        for (auto e : r)
            got += std::string(e.name()) + " ";
        std::string want = linear(c.prefix);
        EXPECT_EQ(got, want) << c.folder;
        // linear ends each name with a space, so the spaces count the entries, as long as no name
        // contains one.
        EXPECT_EQ(r.size(), static_cast<size_t>(std::count(want.begin(), want.end(), ' ')));
        EXPECT_EQ(r.empty(), want.empty());
    }
    // Checks linear itself against a literal, since a helper that matched nothing would agree with
    // an under that did the same.
    EXPECT_EQ(linear("img/"), "img/deep-2.png img/deep/more/z.png img/deep/x.png img/logo.png ");
}

// Each child once, folders with a slash here, in index order: a folder
// sorts as its name and a slash, as in a Git tree.
TEST(Bundle, ListsAFoldersChildren)
{
    struct {
        const char *folder, *want;
    } cases[] = {
        {"", "a.js a.js.map docs/ empty.txt img.txt img/ imgx/ index.html style.css"},
        {"/", "a.js a.js.map docs/ empty.txt img.txt img/ imgx/ index.html style.css"},
        {"img", "deep-2.png deep/ logo.png"},
        {"img/", "deep-2.png deep/ logo.png"},
        {"img/deep", "more/ x.png"},
        {"img/deep/more", "z.png"},
        {"docs", "guide.txt index.html"},
        {"imgx", "y.txt"},
        {"im", ""},
        {"img.txt", ""},
        {"nothing", ""},
    };
    for (const auto &c : cases) {
        std::string got;
        auto list = test::site.list(c.folder);
        for (auto child : list) {
            if (!got.empty())
                got += " ";
            got += std::string(child.name()) + (child.is_folder() ? "/" : "");
            std::string_view path = child.path();
            std::string folder = c.folder;
            // Without its slash, img/ gives img/logo.png rather than img//logo.png, and / becomes
            // empty, so root children have bare names as paths.
            if (!folder.empty() && folder.back() == '/')
                folder.pop_back();
            EXPECT_EQ(path, (folder.empty() || folder == "/" ? "" : folder + "/") + std::string(child.name()));
            if (child.is_folder()) {
                EXPECT_EQ(child.file(), nullptr) << path;
                // A folder exists only through the names below it, so a listed one can't be empty.
                EXPECT_FALSE(test::site.under(path).empty()) << path;
            } else {
                ASSERT_TRUE(child.file()) << path;
                EXPECT_EQ(child.file()->name(), path);
                EXPECT_EQ(child.file(), test::site.find(path));
            }
        }
        // Comparing the whole string also catches a folder repeated for each of its files: img/
        // holds four but must appear once.
        EXPECT_EQ(got, c.want) << c.folder;
        EXPECT_EQ(list.empty(), std::string(c.want).empty()) << c.folder;
    }
}

}
