#include "cxx.h"

#include <utility>

namespace {

// MSVC keeps __cplusplus at 199711L unless /Zc:__cplusplus is given, and
// says the standard in _MSVC_LANG. The generated sources define
// EMBEDSRC_NO_CXX: they need the C declarations alone, and <string_view>
// would cost each of them more than its data.
const char cxx17[] = "#if defined(__cplusplus) && !defined(EMBEDSRC_NO_CXX) && "
                     "(__cplusplus >= 201703L || (defined(_MSVC_LANG) && _MSVC_LANG >= 201703L))";
const char cxx20[] = "#if __cplusplus >= 202002L || (defined(_MSVC_LANG) && _MSVC_LANG >= 202002L)";

// text with each @key@ replaced by its value.
std::string fill(std::string text, std::initializer_list<std::pair<const char *, std::string>> values)
{
    for (const auto &kv : values) {
        std::string key = std::string("@") + kv.first + "@";
        for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + kv.second.size()))
            text.replace(at, key.size(), kv.second);
    }
    return text;
}

} // namespace

std::string cxx_embed(const std::string &variable, const std::string &ns, bool runtime)
{
    return fill(R"x(@cxx17@
#include <cstddef>
#include <string_view>
@cxx20@
#include <span>
#endif
namespace @ns@ {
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
inline constexpr @v@_type @variable@{};
}
#endif
)x", {{"cxx17", cxx17}, {"cxx20", cxx20}, {"ns", ns}, {"v", "v_mpg_" + variable},
                    {"ce", runtime ? "" : "constexpr "},
                    {"extent", runtime ? "::std::dynamic_extent" : "v_mpg_" + variable + "_size"},
                    {"variable", variable}});
}

std::string cxx_bundle(const std::string &name, const std::string &ns)
{
    return fill(R"x(@cxx17@
namespace @ns@ {
inline constexpr ::embedsrc::bundle::files @name@{v_mpg_@name@_files, v_mpg_@name@_meta,
                                                  &v_mpg_@name@_count};
}
#endif
)x", {{"cxx17", cxx17}, {"ns", ns}, {"name", name}});
}

std::string cxx_types()
{
    return fill(R"x(@cxx17@
#include <cstddef>
#include <string_view>
namespace embedsrc {
namespace bundle {

/* One file: its name in the bundle and its bytes, then a zero. */
class entry {
public:
    constexpr explicit entry(const embedsrc_file *f, const embedsrc_meta *m = nullptr) noexcept
        : f_(f), m_(m)
    {
    }
    std::string_view name() const noexcept { return f_->name; }
    const unsigned char *data() const noexcept { return f_->data; }
    std::size_t size() const noexcept { return f_->size; }
    std::string_view view() const noexcept
    {
        return {reinterpret_cast<const char *>(f_->data), f_->size};
    }
    std::string_view type() const noexcept { return m_->type; }
    std::string_view etag() const noexcept { return m_->etag; }
    std::string_view gzip() const noexcept
    {
        return {reinterpret_cast<const char *>(m_->gzip), m_->gzip_size};
    }

private:
    friend class entry_ptr;
    const embedsrc_file *f_;
    const embedsrc_meta *m_;
};

/* What find returns: an entry, or nothing, as a pointer is. The entries
   are C structs, so there is no C++ entry to point to. */
class entry_ptr {
public:
    constexpr entry_ptr(std::nullptr_t = nullptr) noexcept : e_(nullptr) {}
    constexpr entry_ptr(const embedsrc_file *f, const embedsrc_meta *m) noexcept : e_(f, m) {}
    constexpr explicit operator bool() const noexcept { return f() != nullptr; }
    const entry &operator*() const noexcept { return e_; }
    const entry *operator->() const noexcept { return &e_; }
    friend bool operator==(entry_ptr a, entry_ptr b) noexcept { return a.f() == b.f(); }
    friend bool operator!=(entry_ptr a, entry_ptr b) noexcept { return a.f() != b.f(); }

private:
    constexpr const embedsrc_file *f() const noexcept { return e_.f_; }
    entry e_;
};

/* The entries in index order. */
class iterator {
public:
    using iterator_category = std::input_iterator_tag;
@cxx20@
    using iterator_concept = std::forward_iterator_tag;
#endif
    using value_type = entry;
    using difference_type = std::ptrdiff_t;
    using pointer = entry_ptr;
    using reference = entry;

    constexpr iterator() noexcept : f_(nullptr), m_(nullptr) {}
    constexpr iterator(const embedsrc_file *f, const embedsrc_meta *const *m) noexcept
        : f_(f), m_(m)
    {
    }
    entry operator*() const noexcept { return entry(f_, *m_); }
    entry_ptr operator->() const noexcept { return entry_ptr(f_, *m_); }
    iterator &operator++() noexcept
    {
        ++f_;
        ++m_;
        return *this;
    }
    iterator operator++(int) noexcept
    {
        iterator old = *this;
        ++*this;
        return old;
    }
    friend bool operator==(iterator a, iterator b) noexcept { return a.f_ == b.f_; }
    friend bool operator!=(iterator a, iterator b) noexcept { return a.f_ != b.f_; }
    friend difference_type operator-(iterator a, iterator b) noexcept { return a.f_ - b.f_; }

private:
    const embedsrc_file *f_;
    const embedsrc_meta *const *m_;
};

/* Entries next to each other in the index, such as those under a prefix. */
class range {
public:
    constexpr range(iterator first, iterator last) noexcept : first_(first), last_(last) {}
    iterator begin() const noexcept { return first_; }
    iterator end() const noexcept { return last_; }
    std::size_t size() const noexcept { return static_cast<std::size_t>(last_ - first_); }
    bool empty() const noexcept { return first_ == last_; }

private:
    iterator first_, last_;
};

/* A bundle. Its count is read at run time, so that its header stays the
   same when files come and go. */
class files {
public:
    constexpr files(const embedsrc_file *f, const embedsrc_meta *const *m,
                    const std::size_t *n) noexcept
        : f_(f), m_(m), n_(n)
    {
    }
    std::size_t size() const noexcept { return *n_; }
    iterator begin() const noexcept { return at(f_); }
    iterator end() const noexcept { return at(f_ + *n_); }

    /* The entry of that name, or nullptr. */
    entry_ptr find(std::string_view name) const noexcept
    {
        const embedsrc_file *p = first(f_, *n_, name, false);
        if (p != f_ + *n_ && name == p->name)
            return entry_ptr(p, m_[p - f_]);
        return nullptr;
    }

    /* The entries whose names start with prefix, such as a folder's
       files at any depth when it ends in a slash. */
    range under(std::string_view prefix) const noexcept
    {
        const embedsrc_file *lo = first(f_, *n_, prefix, false);
        std::size_t rest = static_cast<std::size_t>(f_ + *n_ - lo);
        return range(at(lo), at(first(lo, rest, prefix, true)));
    }

private:
    iterator at(const embedsrc_file *p) const noexcept { return iterator(p, m_ + (p - f_)); }

    /* The first of the n entries from p whose name is not before key or,
       with within, does not start with it. */
    static const embedsrc_file *first(const embedsrc_file *p, std::size_t n,
                                      std::string_view key, bool within) noexcept
    {
        while (n > 0) {
            std::size_t half = n / 2;
            std::string_view s = p[half].name;
            if (within ? s.substr(0, key.size()) == key : s < key) {
                p += half + 1;
                n -= half + 1;
            } else {
                n = half;
            }
        }
        return p;
    }

    const embedsrc_file *f_;
    const embedsrc_meta *const *m_;
    const std::size_t *n_;
};

}
}
#endif
)x", {{"cxx17", cxx17}, {"cxx20", cxx20}});
}

std::string cxx_http()
{
    return "/* The responder comes here. */\n";
}
