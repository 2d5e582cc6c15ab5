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
const char cxx20[] = "#if __cplusplus >= 202002L || (defined(_MSVC_LANG) && _MSVC_LANG >= 202002L)";

// text with each @key@ of subs replaced by its value.
std::string fill(std::string text, std::initializer_list<std::pair<const char *, std::string>> subs)
{
    for (const auto &s : subs) {
        std::string key = std::string("@") + s.first + "@";
        for (size_t at = text.find(key); at != std::string::npos;
             at = text.find(key, at + s.second.size()))
            text.replace(at, key.size(), s.second);
    }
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

// An entry is a view of its structs in the C index, which is read at run
// time: an extern array's contents are never constant. find, under and
// list search the index, sorted as std::string_view compares, by
// bisection. The iterator tags come with <string_view>, whose reverse
// iterators cannot be defined without them, in each of the three standard
// libraries: <iterator> would more than double the header's cost to a
// source.
const char types_text[] = R"(@cxx17@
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
    const unsigned char *data() const noexcept { return f_->data; }
    ::std::size_t size() const noexcept { return f_->size; }
    /* Its bytes, or an empty view for a file kept as its copies alone. */
    ::std::string_view view() const noexcept
    {
        if (!f_->data)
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
    /* Its Cache-Control value. */
    ::std::string_view cache() const noexcept { return m_->cache; }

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
@cxx20@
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
@cxx20@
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

/* A bundle. Its count is read from the index at run time. A folder is
   named as in the index, with or without a slash at the end ("img",
   "img/"); "" is the top. */
class files {
public:
    constexpr files(const ::embedsrc_file *f, const ::embedsrc_meta *const *m,
                    const ::std::size_t *n, const ::std::size_t *fallback) noexcept
        : f_(f), m_(m), n_(n), fallback_(fallback)
    {
    }
    ::std::size_t size() const noexcept { return *n_; }
    /* The entry that answers for missing names, or nullptr. */
    entry_ptr fallback() const noexcept
    {
        return *fallback_ < *n_ ? entry_ptr(f_ + *fallback_, m_[*fallback_]) : nullptr;
    }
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
)";

// The responder: a request's fields in, a response out, for any server.
// It reads nothing but the bundle, allocates nothing and keeps no state. A
// response's header values point into the bundle, into string literals
// and into the response itself, which therefore cannot be copied.
const char http_text[] = R"(/* The responder for bundles, made by embedsrc: the response to a request
   for an entry of a bundle, for any server to send. */
#ifndef EMBEDSRC_HTTP_H
#define EMBEDSRC_HTTP_H
#if !defined(__cplusplus) || \
    !(__cplusplus >= 201703L || (defined(_MSVC_LANG) && _MSVC_LANG >= 201703L))
#error "embedsrc/http.h needs C++17"
#endif
#include "embedsrc/bundle.h"
#include <cstddef>
#include <string_view>
namespace embedsrc {
namespace http {

/* The request's fields as the server has them, an absent header empty.
   The path is percent-decoded and without its query, such as
   "/img/logo.png". The response keeps no view of them. */
struct request {
    ::std::string_view method;
    ::std::string_view path;
    ::std::string_view if_none_match;
    ::std::string_view accept_encoding;
};

/* One header field of a response. */
struct field {
    ::std::string_view name, value;
};

/* A response's header fields, in the order to send them. */
class fields {
public:
    constexpr fields(const field *first, const field *last) noexcept : first_(first), last_(last) {}
    const field *begin() const noexcept { return first_; }
    const field *end() const noexcept { return last_; }
    ::std::size_t size() const noexcept { return static_cast<::std::size_t>(last_ - first_); }

private:
    const field *first_, *last_;
};

/* The response to a request for an entry of site:
   - 200 with the entry, or its gzip copy where the request accepts gzip
     at least as gladly as no coding;
   - 304 when If-None-Match holds the ETag that 200 would send, or *;
   - 400 for a path that does not start with /, or holds a NUL or a . or
     .. segment; 404 for a name that is not in the bundle;
   - 405 for a method other than GET and HEAD.
   A path that ends in / is the folder's index.html, and / the top's. HEAD
   gets GET's header fields and no body. */
class response {
public:
    response(const ::embedsrc::bundle::files &site, const request &req) noexcept
    {
        bool head = req.method == "HEAD";
        if (!head && req.method != "GET") {
            add("Allow", "GET, HEAD");
            error(405, "Method Not Allowed\n", head);
            return;
        }
        if (!valid(req.path)) {
            error(400, "Bad Request\n", head);
            return;
        }
        ::std::string_view name = req.path.substr(1);
        ::embedsrc::bundle::entry_ptr e = name.empty() || name.back() == '/'
                                              ? site.find(name, "index.html")
                                              : site.find(name);
        if (!e) {
            error(404, "Not Found\n", head);
            return;
        }
        ::std::string_view body = e->view(), etag = e->etag();
        bool gzip = !e->gzip().empty() && takes_gzip(req.accept_encoding) && gzip_etag(etag);
        if (gzip) {
            body = e->gzip();
            etag = {etag_, etag.size() + 5};
        }
        if (matches(req.if_none_match, etag)) {
            status_ = 304;
            add("ETag", etag);
            add("Vary", "Accept-Encoding");
            return;
        }
        status_ = 200;
        add("Content-Type", e->type());
        add("Content-Length", length(body.size()));
        if (gzip)
            add("Content-Encoding", "gzip");
        add("ETag", etag);
        add("Vary", "Accept-Encoding");
        if (!head)
            body_ = body;
    }
    response(const response &) = delete;
    response &operator=(const response &) = delete;

    int status() const noexcept { return status_; }
    /* The status's reason phrase, such as "Not Found". */
    ::std::string_view reason() const noexcept
    {
        switch (status_) {
        case 200:
            return "OK";
        case 304:
            return "Not Modified";
        case 400:
            return "Bad Request";
        case 404:
            return "Not Found";
        default:
            return "Method Not Allowed";
        }
    }
    fields headers() const noexcept { return fields(fields_, fields_ + count_); }
    /* The value of the header field of that name, in any case, or "". */
    ::std::string_view header(::std::string_view name) const noexcept
    {
        for (const field &f : headers()) {
            if (same(f.name, name))
                return f.value;
        }
        return {};
    }
    /* The bytes to send after the header fields: a view into the bundle,
       or the reason of an error; empty for HEAD and 304. */
    ::std::string_view body() const noexcept { return body_; }

private:
    void add(::std::string_view name, ::std::string_view value) noexcept
    {
        fields_[count_++] = field{name, value};
    }

    void error(int status, ::std::string_view text, bool head) noexcept
    {
        status_ = status;
        add("Content-Type", "text/plain; charset=utf-8");
        add("Content-Length", length(text.size()));
        if (!head)
            body_ = text;
    }

    ::std::string_view length(::std::size_t n) noexcept
    {
        char *end = digits_ + sizeof digits_, *p = end;
        do {
            *--p = static_cast<char>('0' + n % 10);
            n /= 10;
        } while (n != 0);
        return {p, static_cast<::std::size_t>(end - p)};
    }

    /* The gzip copy is another representation of the entry, so it gets a
       strong ETag of its own: the entry's, with -gzip inside the quotes. */
    bool gzip_etag(::std::string_view etag) noexcept
    {
        ::std::string_view mark = "-gzip\"";
        if (etag.size() < 2 || etag.back() != '"' || etag.size() + 5 > sizeof etag_)
            return false;
        etag.copy(etag_, etag.size() - 1);
        mark.copy(etag_ + etag.size() - 1, mark.size());
        return true;
    }

    static bool valid(::std::string_view path) noexcept
    {
        if (path.empty() || path[0] != '/' || path.find('\0') != ::std::string_view::npos)
            return false;
        while (!path.empty()) {
            path.remove_prefix(1);
            ::std::string_view segment = path.substr(0, path.find('/'));
            if (segment == "." || segment == "..")
                return false;
            path.remove_prefix(segment.size());
        }
        return true;
    }

    static bool ows(char c) noexcept { return c == ' ' || c == '\t'; }

    static ::std::string_view trim(::std::string_view s) noexcept
    {
        while (!s.empty() && ows(s.front()))
            s.remove_prefix(1);
        while (!s.empty() && ows(s.back()))
            s.remove_suffix(1);
        return s;
    }

    /* a and b equal, ASCII letters in any case. */
    static bool same(::std::string_view a, ::std::string_view b) noexcept
    {
        if (a.size() != b.size())
            return false;
        for (::std::size_t i = 0; i < a.size(); i++) {
            char x = a[i], y = b[i];
            if (x >= 'A' && x <= 'Z')
                x = static_cast<char>(x - 'A' + 'a');
            if (y >= 'A' && y <= 'Z')
                y = static_cast<char>(y - 'A' + 'a');
            if (x != y)
                return false;
        }
        return true;
    }

    /* A weight after its ";", "q=" and a q-value, into q in thousandths. */
    static bool weight(::std::string_view s, int &q) noexcept
    {
        s = trim(s);
        if (s.size() < 3 || (s[0] != 'q' && s[0] != 'Q') || s[1] != '=')
            return false;
        s.remove_prefix(2);
        if ((s[0] != '0' && s[0] != '1') || (s.size() > 1 && s[1] != '.') || s.size() > 5)
            return false;
        int v = (s[0] - '0') * 1000;
        for (::std::size_t i = 2, scale = 100; i < s.size(); i++, scale /= 10) {
            if (s[i] < '0' || s[i] > '9')
                return false;
            v += (s[i] - '0') * static_cast<int>(scale);
        }
        if (v > 1000)
            return false;
        q = v;
        return true;
    }

    /* Whether Accept-Encoding takes gzip at least as gladly as no coding.
       An element that does not parse counts for nothing; * stands for
       the codings not named, no coding too, which is taken at 1 when
       neither names it. */
    static bool takes_gzip(::std::string_view accept) noexcept
    {
        int gzip = -1, identity = -1, any = -1;
        while (!accept.empty()) {
            ::std::string_view item = accept.substr(0, accept.find(','));
            accept.remove_prefix(item.size() < accept.size() ? item.size() + 1 : item.size());
            ::std::size_t semi = item.find(';');
            ::std::string_view coding = trim(item.substr(0, semi));
            int q = 1000;
            if (semi != ::std::string_view::npos && !weight(item.substr(semi + 1), q))
                continue;
            if (same(coding, "gzip") || same(coding, "x-gzip"))
                gzip = q;
            else if (same(coding, "identity"))
                identity = q;
            else if (coding == "*")
                any = q;
        }
        if (gzip < 0)
            gzip = any < 0 ? 0 : any;
        if (identity < 0)
            identity = any < 0 ? 1000 : any;
        return gzip > 0 && gzip >= identity;
    }

    /* Whether If-None-Match holds * or etag, weak (W/) or not: the weak
       comparison, which If-None-Match takes. */
    static bool matches(::std::string_view list, ::std::string_view etag) noexcept
    {
        for (;;) {
            while (!list.empty() && (ows(list.front()) || list.front() == ','))
                list.remove_prefix(1);
            if (list.empty())
                return false;
            if (list.front() == '*')
                return true;
            if (list.substr(0, 2) == "W/")
                list.remove_prefix(2);
            ::std::size_t end = list.find('"', 1);
            if (list.substr(0, 1) != "\"" || end == ::std::string_view::npos)
                return false;
            ::std::string_view tag = list.substr(0, end + 1);
            list.remove_prefix(end + 1);
            if (!list.empty() && !ows(list.front()) && list.front() != ',')
                return false;
            if (tag == etag)
                return true;
        }
    }

    int status_ = 0;
    ::std::size_t count_ = 0;
    field fields_[5];
    ::std::string_view body_;
    char digits_[20];
    char etag_[96];
};

}
}
#endif
)";

}

std::string cxx_embed(const std::string &variable, const std::string &object,
                      const std::string &ns, bool runtime)
{
    std::string v = "v_mpg_" + variable;
    return fill(embed_text, {{"cxx17", cxx17},
                             {"cxx20", cxx20},
                             {"ns", ns},
                             {"object", object},
                             {"ce", runtime ? "" : "constexpr "},
                             {"extent", runtime ? "::std::dynamic_extent" : v + "_size"},
                             {"v", v}});
}

std::string cxx_bundle(const std::string &name, const std::string &object,
                       const std::string &ns)
{
    return fill(bundle_text, {{"cxx17", cxx17}, {"ns", ns}, {"name", name}, {"object", object}});
}

std::string cxx_types()
{
    return fill(types_text, {{"cxx17", cxx17}, {"cxx20", cxx20}});
}

std::string cxx_http()
{
    return http_text;
}
