#include "cxx.h"

#include <initializer_list>
#include <utility>

// The C++ interface sits outside extern "C", where a variable would take a
// plain C symbol and objects of one name in two namespaces would merge. An
// embedding's object and its type have internal linkage, in an unnamed
// namespace inside the caller's: each library's code then reads that
// library's bytes, as no symbol of them is exported for the dynamic linker
// to bind to another library's copy (inline code of default visibility, or
// a GNU unique object, which glibc merges across a whole process). The
// types that every bundle shares work through the pointers that an object
// holds, so one copy serves all. Names from outside are written from the
// global namespace, which a namespace such as app::std or an object such
// as embedsrc::embedsrc_file would otherwise hide.

namespace {

// MSVC keeps __cplusplus at 199711L unless /Zc:__cplusplus is given, and
// says the standard in _MSVC_LANG. The generated sources define
// EMBEDSRC_NO_CXX: they need the C declarations alone, and <string_view>
// would cost each of them more than its data.
const char cxx17[] = "#if defined(__cplusplus) && !defined(EMBEDSRC_NO_CXX) && "
                     "(__cplusplus >= 201703L || (defined(_MSVC_LANG) && _MSVC_LANG >= 201703L))";
// Stands only inside a block that cxx17 has opened, so it need not ask again whether this is C++
// or whether EMBEDSRC_NO_CXX is set. With __cplusplus at 201703L the outer test passes and this
// one fails: the class is there, without <span> and span(). Both constants open an #if and leave
// the #endif to the template, so each @cxx17@ or @cxx20@ in a template needs an #endif of its own.
// Neither holds a line break, so the key must have a line to itself, as a directive does.
const char cxx20[] = "#if __cplusplus >= 202002L || (defined(_MSVC_LANG) && _MSVC_LANG >= 202002L)";

// text with each @key@ of subs replaced by its value.
std::string fill(std::string text, std::initializer_list<std::pair<const char *, std::string>> subs)
{
    // The keys are taken one after another, each over the whole text, so a value put in by an
    // earlier pair is searched for the keys of later ones. The values built here hold no @, which
    // makes the order of the pairs free. A value that did hold a later key would have it replaced
    // too.
    for (const auto &s : subs) {
        // The closing @ keeps a short key from matching the start of a longer one. Without it, a
        // key such as n would also hit @ns@ and @name@. A pair whose key is not in the text
        // changes nothing.
        std::string key = std::string("@") + s.first + "@";
        // The search goes on after the value just put in, not after the place where the key began,
        // so a value that holds its own key cannot make the loop run for ever. For the key @v@ and
        // the value v_mpg_logo, a hit at 10 swaps 3 characters for 10 and the next search starts
        // at 20. An empty value, as for @ce@, starts it again at the same place, where the text
        // after the key now stands.
        for (size_t at = text.find(key); at != std::string::npos;
             at = text.find(key, at + s.second.size()))
            text.replace(at, key.size(), s.second);
    }
    // A key with no pair is still in the text here, as @key@, and nothing reports it: the mistake
    // shows only when a compiler reads the header. So a new key in a template needs a pair in each
    // call that fills that template. The parameter is the function's own copy, so the constant
    // templates stay as they are, and returning it moves the string instead of copying it.
    return text;
}

const char embed_text[] = R"(@cxx17@
#include <cstddef>
#include <string_view>
@cxx20@
#include <span>
#endif
namespace @ns@ {
namespace {
/* The file's bytes, without the zero that ends them. */
struct @v@_type {
    static @ce@::std::size_t size() noexcept { return @v@_size; }
    static constexpr const unsigned char *data() noexcept { return @v@; }
    static constexpr const unsigned char *begin() noexcept { return @v@; }
    static @ce@const unsigned char *end() noexcept { return @v@ + @v@_size; }
    static ::std::string_view view() noexcept
    {
        return {reinterpret_cast<const char *>(@v@), @v@_size};
    }
@cxx20@
    static @ce@::std::span<const unsigned char, @extent@> span() noexcept
    {
        return ::std::span<const unsigned char, @extent@>(@v@, @v@_size);
    }
#endif
};
constexpr @v@_type @object@{};
}
}
#endif
)";

const char bundle_text[] = R"(@cxx17@
namespace @ns@ {
namespace {
constexpr ::embedsrc::bundle::files @object@{v_mpg_@name@_files, v_mpg_@name@_meta,
                                            &v_mpg_@name@_count, &v_mpg_@name@_fallback};
}
}
#endif
)";

}

// Gives the class and object for one embedded file. With variable and object both "logo" and ns
// "embedsrc", the text declares embedsrc::v_mpg_logo_type and the object embedsrc::logo, so that
// embedsrc::logo.size() returns v_mpg_logo_size. Set runtime when that size is not a constant
// expression where the header is read: size(), end() and span() then become ordinary inline
// functions. The names go in unchecked, so variable and object must already be fit for C++
// identifiers; ns may be nested, such as app::assets, which C++17 allows in one namespace line.
std::string cxx_embed(const std::string &variable, const std::string &object,
                      const std::string &ns, bool runtime)
{
    // The prefix must be the one the C declarations use, because the text refers to the array and
    // its size by name. The same string also begins the class's name, which keeps two files in one
    // namespace apart even before their objects are named.
    std::string v = "v_mpg_" + variable;
    // The value of ce carries its own space: end() has @ce@ right before const, and without the
    // space the two words would run together, while an empty value leaves no gap to mend. With a
    // constant size the extent is the size itself, so the span's type carries the length, as in
    // std::span<const unsigned char, v_mpg_logo_size>. At run time it must be dynamic_extent,
    // since a template argument has to be a constant. That name comes from <span>, so @extent@ may
    // stand only inside the cxx20 block.
    return fill(embed_text, {{"cxx17", cxx17},
                             {"cxx20", cxx20},
                             {"ns", ns},
                             {"object", object},
                             {"ce", runtime ? "" : "constexpr "},
                             {"extent", runtime ? "::std::dynamic_extent" : v + "_size"},
                             {"v", v}});
}

// Gives the one object through which C++ reaches a bundle. The C name and the C++ name are
// separate: name "site", object "site" and ns "web" give web::site over v_mpg_site_files,
// v_mpg_site_meta and v_mpg_site_count. Two bundles may therefore share an object name in
// different namespaces, but not a C name. The text depends on these three names alone, not on the
// files or their number. As in cxx_embed, the names go in unchecked.
std::string cxx_bundle(const std::string &name, const std::string &object,
                       const std::string &ns)
{
    // Unlike cxx_embed, this passes the bare name, because the template writes v_mpg_ itself; a
    // name that had the prefix already would get it twice. There is no pair for cxx20, as the
    // declaration reads the same in both standards and what differs lies in the classes.
    return fill(bundle_text, {{"cxx17", cxx17}, {"ns", ns}, {"name", name}, {"object", object}});
}
