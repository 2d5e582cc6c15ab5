/* The entries of the bundles made by embedsrc. */
#ifndef EMBEDSRC_BUNDLE_H
#define EMBEDSRC_BUNDLE_H
#include <stddef.h>
struct embedsrc_file {
    const char *name;          /* the path in the folder, with / between parts */
    const unsigned char *data; /* size bytes, then a zero; a null pointer when the file is stored compressed only */
    size_t size;               /* the file's size, in every case */
};
struct embedsrc_meta {
    const char *type;          /* the Content-Type */
    const char *etag;          /* a strong ETag of the file's bytes, quotes included */
    const unsigned char *gzip; /* a gzip copy of the data, or a null pointer */
    size_t gzip_size;
    const unsigned char *br;   /* a brotli copy of the data, or a null pointer */
    size_t br_size;
    const char *cache;         /* the Cache-Control value, or a null pointer for "no-cache" */
};
/* A whole bundle, for the responder of embedsrc/http.h: its index, its
   metadata, its count and the index of its FALLBACK entry (the count when
   there is none), read at run time; fallback may be a null pointer.
   EMBEDSRC_BUNDLE(site) makes the one of bundle site, for an initializer:
       static const struct embedsrc_bundle site = EMBEDSRC_BUNDLE(site); */
struct embedsrc_bundle {
    const struct embedsrc_file *files;
    const struct embedsrc_meta *const *meta;
    const size_t *count;
    const size_t *fallback;
};
#define EMBEDSRC_BUNDLE(name)                                                                   \
    {                                                                                           \
        v_mpg_##name##_files, v_mpg_##name##_meta, &v_mpg_##name##_count,                       \
            &v_mpg_##name##_fallback                                                            \
    }
/* The C++ interface sits outside extern "C", where an inline variable
   would take a plain C symbol, and is made of inline variables and
   functions only, so any number of translation units and libraries may
   include it. Names from outside are written from the global namespace,
   which a namespace such as app::std would otherwise hide. An entry is a
   view of its structs in the C index, which is read at run time: an extern
   array's contents are never constant. find, under and list search the
   index, sorted as std::string_view compares, by bisection. The iterator
   tags come with <string_view>, whose reverse iterators cannot be defined
   without them, in each of the three standard libraries: <iterator> would
   more than double the header's cost to a source. MSVC keeps __cplusplus
   at 199711L unless /Zc:__cplusplus is given, and says the standard in
   _MSVC_LANG. The generated sources define EMBEDSRC_NO_CXX: they need the
   C declarations alone. */
#if defined(__cplusplus) && !defined(EMBEDSRC_NO_CXX) && (__cplusplus >= 201703L || (defined(_MSVC_LANG) && _MSVC_LANG >= 201703L))
#include <cstddef>
#include <string_view>
namespace embedsrc {
namespace bundle {

/* One file: its name in the bundle, its bytes, then a zero, and what a
   server sends with it. Two pointers into the index, to copy freely. */
class entry {
public:
    constexpr entry(const ::embedsrc_file *f, const ::embedsrc_meta *m) noexcept : f_(f), m_(m) {}
    ::std::string_view name() const noexcept { return f_->name; }
    /* Its bytes, or nullptr when it is stored compressed only. */
    const unsigned char *data() const noexcept { return f_->data; }
    /* Its size, stored or not. */
    ::std::size_t size() const noexcept { return f_->size; }
    /* Its bytes, empty when it is stored compressed only. */
    ::std::string_view view() const noexcept
    {
        if (f_->data == nullptr)
            return {};
        return {reinterpret_cast<const char *>(f_->data), f_->size};
    }
    /* Its Content-Type, such as "text/html; charset=utf-8". */
    ::std::string_view type() const noexcept { return m_->type; }
    /* Its strong ETag, quotes included, made from its bytes alone. */
    ::std::string_view etag() const noexcept { return m_->etag; }
    /* Its gzip copy, or an empty view when none is stored. */
    ::std::string_view gzip() const noexcept
    {
        return {reinterpret_cast<const char *>(m_->gzip), m_->gzip_size};
    }
    /* Its brotli copy, or an empty view when none is stored. */
    ::std::string_view br() const noexcept
    {
        return {reinterpret_cast<const char *>(m_->br), m_->br_size};
    }
    /* Its Cache-Control value, such as "no-cache". */
    ::std::string_view cache() const noexcept { return m_->cache ? m_->cache : "no-cache"; }

private:
    friend class entry_ptr;
    const ::embedsrc_file *f_;
    const ::embedsrc_meta *m_;
};

/* What find returns: an entry, or nothing, as a pointer is. The entries
   are C structs, so there is no C++ entry to point to. */
class entry_ptr {
public:
    constexpr entry_ptr(::std::nullptr_t = nullptr) noexcept : e_(nullptr, nullptr) {}
    constexpr entry_ptr(const ::embedsrc_file *f, const ::embedsrc_meta *m) noexcept : e_(f, m) {}
    constexpr explicit operator bool() const noexcept { return f() != nullptr; }
    const entry &operator*() const noexcept { return e_; }
    const entry *operator->() const noexcept { return &e_; }
    friend bool operator==(entry_ptr a, entry_ptr b) noexcept { return a.f() == b.f(); }
    friend bool operator!=(entry_ptr a, entry_ptr b) noexcept { return a.f() != b.f(); }

private:
    constexpr const ::embedsrc_file *f() const noexcept { return e_.f_; }
    entry e_;
};

/* The entries in index order. */
class iterator {
public:
    using iterator_category = ::std::input_iterator_tag;
#if __cplusplus >= 202002L || (defined(_MSVC_LANG) && _MSVC_LANG >= 202002L)
    using iterator_concept = ::std::forward_iterator_tag;
#endif
    using value_type = entry;
    using difference_type = ::std::ptrdiff_t;
    using pointer = entry_ptr;
    using reference = entry;

    constexpr iterator() noexcept : f_(nullptr), m_(nullptr) {}
    constexpr iterator(const ::embedsrc_file *f, const ::embedsrc_meta *const *m) noexcept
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
    const ::embedsrc_file *f_;
    const ::embedsrc_meta *const *m_;
};

/* Entries next to each other in the index, such as those under a folder. */
class range {
public:
    constexpr range(iterator first, iterator last) noexcept : first_(first), last_(last) {}
    iterator begin() const noexcept { return first_; }
    iterator end() const noexcept { return last_; }
    ::std::size_t size() const noexcept { return static_cast<::std::size_t>(last_ - first_); }
    bool empty() const noexcept { return first_ == last_; }

private:
    iterator first_, last_;
};

/* One name in a folder's listing: a file, or a folder that holds files. It
   points to the file, or to the folder's first entry. */
class child {
public:
    constexpr child(const ::embedsrc_file *f, const ::embedsrc_meta *const *m,
                    ::std::size_t skip) noexcept
        : f_(f), m_(m), skip_(skip)
    {
    }
    /* Its name in the bundle, without a slash at the end. */
    ::std::string_view path() const noexcept
    {
        ::std::string_view s = f_->name;
        return s.substr(0, s.find('/', skip_));
    }
    /* Its name in the folder listed. */
    ::std::string_view name() const noexcept { return path().substr(skip_); }
    bool is_folder() const noexcept
    {
        return ::std::string_view(f_->name).find('/', skip_) != ::std::string_view::npos;
    }
    /* The file, or nullptr for a folder. */
    entry_ptr file() const noexcept { return is_folder() ? entry_ptr() : entry_ptr(f_, *m_); }

private:
    friend class child_iterator;
    const ::embedsrc_file *f_;
    const ::embedsrc_meta *const *m_;
    ::std::size_t skip_; /* the length of the folder's name and its slash */
};

/* A folder's children in index order, each folder once: its entries are
   stepped over by bisection. */
class child_iterator {
public:
    using iterator_category = ::std::input_iterator_tag;
#if __cplusplus >= 202002L || (defined(_MSVC_LANG) && _MSVC_LANG >= 202002L)
    using iterator_concept = ::std::forward_iterator_tag;
#endif
    using value_type = child;
    using difference_type = ::std::ptrdiff_t;
    using pointer = void;
    using reference = child;

    constexpr child_iterator() noexcept : c_(nullptr, nullptr, 0), last_(nullptr) {}
    constexpr child_iterator(child c, const ::embedsrc_file *last) noexcept : c_(c), last_(last) {}
    child operator*() const noexcept { return c_; }
    child_iterator &operator++() noexcept;
    child_iterator operator++(int) noexcept
    {
        child_iterator old = *this;
        ++*this;
        return old;
    }
    friend bool operator==(child_iterator a, child_iterator b) noexcept { return a.at() == b.at(); }
    friend bool operator!=(child_iterator a, child_iterator b) noexcept { return a.at() != b.at(); }

private:
    const ::embedsrc_file *at() const noexcept { return c_.f_; }
    child c_;
    const ::embedsrc_file *last_;
};

/* The children of a folder. */
class children {
public:
    constexpr children(child_iterator first, child_iterator last) noexcept
        : first_(first), last_(last)
    {
    }
    child_iterator begin() const noexcept { return first_; }
    child_iterator end() const noexcept { return last_; }
    bool empty() const noexcept { return first_ == last_; }

private:
    child_iterator first_, last_;
};

/* A bundle. Its count and fallback are read at run time, so that its
   header stays the same when files come and go. A folder is named as in
   the index, with or without a slash at the end ("img", "img/"); "" is the
   top. */
class files {
public:
    constexpr files(const ::embedsrc_file *f, const ::embedsrc_meta *const *m,
                    const ::std::size_t *n, const ::std::size_t *fallback = nullptr) noexcept
        : f_(f), m_(m), n_(n), fallback_(fallback)
    {
    }
    ::std::size_t size() const noexcept { return *n_; }
    /* The FALLBACK entry, or nullptr. */
    entry_ptr fallback() const noexcept
    {
        if (fallback_ == nullptr || *fallback_ >= *n_)
            return nullptr;
        return entry_ptr(f_ + *fallback_, m_[*fallback_]);
    }
    /* The bundle as the C responder takes it. */
    constexpr ::embedsrc_bundle c() const noexcept { return {f_, m_, n_, fallback_}; }
    iterator begin() const noexcept { return iterator(f_, m_); }
    iterator end() const noexcept { return iterator(f_ + *n_, m_ + *n_); }

    /* The entry of that name, or nullptr. */
    entry_ptr find(::std::string_view name) const noexcept { return find({}, name); }

    /* The entry of that name in the folder, or nullptr: find("img",
       "logo.png") is img/logo.png. */
    entry_ptr find(::std::string_view folder, ::std::string_view name) const noexcept
    {
        folder = trim(folder);
        const ::embedsrc_file *p = seek(f_, *n_, folder, name, false, 0);
        if (p != f_ + *n_ && order(p->name, folder, name, false) == 0)
            return entry_ptr(p, m_[p - f_]);
        return nullptr;
    }

    /* The files in the folder, at any depth. */
    range under(::std::string_view folder) const noexcept
    {
        const ::embedsrc_file *lo, *hi;
        bounds(trim(folder), lo, hi);
        return range(iterator(lo, m_ + (lo - f_)), iterator(hi, m_ + (hi - f_)));
    }

    /* The files and folders in the folder, each once. */
    children list(::std::string_view folder) const noexcept
    {
        const ::embedsrc_file *lo, *hi;
        folder = trim(folder);
        bounds(folder, lo, hi);
        ::std::size_t skip = folder.empty() ? 0 : folder.size() + 1;
        return children(child_iterator(child(lo, m_ + (lo - f_), skip), hi),
                        child_iterator(child(hi, m_ + (hi - f_), skip), hi));
    }

private:
    friend class child_iterator;

    static ::std::string_view trim(::std::string_view folder) noexcept
    {
        if (!folder.empty() && folder.back() == '/')
            folder.remove_suffix(1);
        return folder;
    }

    /* s against the name folder/name (name alone in the top) as strcmp
       orders them or, with prefix, against the folder's entries: 0 when s
       is one. */
    static int order(::std::string_view s, ::std::string_view folder, ::std::string_view name,
                     bool prefix) noexcept
    {
        ::std::string_view part[] = {folder, folder.empty() ? "" : "/", name};
        for (::std::string_view k : part) {
            ::std::string_view head = s.substr(0, k.size());
            int c = head.compare(k);
            if (c != 0)
                return c;
            s.remove_prefix(head.size());
        }
        return prefix || s.empty() ? 0 : 1;
    }

    /* The first of the n entries from p whose order is at least at. */
    static const ::embedsrc_file *seek(const ::embedsrc_file *p, ::std::size_t n,
                                       ::std::string_view folder, ::std::string_view name,
                                       bool prefix, int at) noexcept
    {
        while (n > 0) {
            ::std::size_t half = n / 2;
            if (order(p[half].name, folder, name, prefix) < at) {
                p += half + 1;
                n -= half + 1;
            } else {
                n = half;
            }
        }
        return p;
    }

    /* The entries in the folder, from lo to hi. */
    void bounds(::std::string_view folder, const ::embedsrc_file *&lo,
                const ::embedsrc_file *&hi) const noexcept
    {
        lo = seek(f_, *n_, folder, {}, true, 0);
        hi = seek(lo, static_cast<::std::size_t>(f_ + *n_ - lo), folder, {}, true, 1);
    }

    const ::embedsrc_file *f_;
    const ::embedsrc_meta *const *m_;
    const ::std::size_t *n_;
    const ::std::size_t *fallback_;
};

inline child_iterator &child_iterator::operator++() noexcept
{
    const ::embedsrc_file *next = c_.f_ + 1;
    if (c_.is_folder())
        next = files::seek(next, static_cast<::std::size_t>(last_ - next), c_.path(), {}, true, 1);
    c_ = child(next, c_.m_ + (next - c_.f_), c_.skip_);
    return *this;
}

}
}
#endif
#endif
