# The C++ interface of the headers that embedsrc.cmake writes: under C++17
# and later, an object beside the C declarations, in a namespace of the
# caller's choice. It sits outside extern "C", where an inline variable
# would take a plain C symbol and objects of one name in two namespaces
# would merge, and it is made of inline variables and functions only, so
# any number of translation units and libraries may include it.

# MSVC keeps __cplusplus at 199711L unless /Zc:__cplusplus is given, and
# says the standard in _MSVC_LANG. The generated sources define
# EMBEDSRC_NO_CXX: they need the C declarations alone, and <string_view>
# would cost each of them more than its data. A macro, as the functions
# run in other folders than this file's.
macro(_embedsrc_cxx_guards)
  set(cxx17 "#if defined(__cplusplus) && !defined(EMBEDSRC_NO_CXX) && \
(__cplusplus >= 201703L || (defined(_MSVC_LANG) && _MSVC_LANG >= 201703L))")
  set(cxx20 "#if __cplusplus >= 202002L || (defined(_MSVC_LANG) && _MSVC_LANG >= 202002L)")
endmacro()

# The namespace of the C++ object for name, into out: <ns>, or embedsrc
# when ns is empty; empty when name cannot be a C++ identifier, which gets
# the C declarations alone.
function(_embedsrc_cxx_namespace fn name ns out)
  # Words that cannot name a C++ object or namespace, as one expression:
  # a list of them would be built anew by every call.
  set(keywords "(alignas|alignof|and|and_eq|asm|auto|bitand|bitor|bool|break|case|\
catch|char|char8_t|char16_t|char32_t|class|compl|concept|const|consteval|constexpr|\
constinit|const_cast|continue|co_await|co_return|co_yield|decltype|default|delete|do|\
double|dynamic_cast|else|enum|explicit|export|extern|false|float|for|friend|goto|if|\
inline|int|long|mutable|namespace|new|noexcept|not|not_eq|nullptr|operator|or|or_eq|\
private|protected|public|register|reinterpret_cast|requires|return|short|signed|sizeof|\
static|static_assert|static_cast|struct|switch|template|this|thread_local|throw|true|\
try|typedef|typeid|typename|union|unsigned|using|virtual|void|volatile|wchar_t|while|\
xor|xor_eq)")
  if(name MATCHES "^([0-9]|${keywords}$)")
    if(NOT ns STREQUAL "")
      message(FATAL_ERROR "${fn}: NAMESPACE ${ns} for v_mpg_${name}: \"${name}\" is not a C++ "
        "identifier, so it gets no C++ object: choose another name")
    endif()
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  if(ns STREQUAL "")
    if(name MATCHES "^(bundle|embedsrc_file|embedsrc_meta)$")
      _embedsrc_cxx_own("${fn}" "${name}" embedsrc)
    endif()
    set(${out} embedsrc PARENT_SCOPE)
    return()
  endif()
  if(NOT ns MATCHES "^[A-Za-z_][A-Za-z0-9_]*(::[A-Za-z_][A-Za-z0-9_]*)*$" OR
     "::${ns}::" MATCHES "::${keywords}::")
    message(FATAL_ERROR "${fn}: NAMESPACE \"${ns}\" for v_mpg_${name} is not a C++ namespace: "
      "use identifiers joined by \"::\", such as app::assets")
  endif()
  # The shared C++ types of bundles live in embedsrc::bundle.
  if(ns MATCHES "^embedsrc::bundle(::|$)")
    message(FATAL_ERROR "${fn}: NAMESPACE ${ns} for v_mpg_${name} is embedsrc's own: "
      "choose another namespace")
  endif()
  _embedsrc_cxx_own("${fn}" "${name}" "${ns}")
  set(${out} "${ns}" PARENT_SCOPE)
endfunction()

# Inside namespace embedsrc an object named bundle, embedsrc_file or
# embedsrc_meta would hide the namespace or the C structs of bundle.h.
function(_embedsrc_cxx_own fn name ns)
  if(name MATCHES "^(bundle|embedsrc_file|embedsrc_meta)$" AND ns MATCHES "^embedsrc(::|$)")
    message(FATAL_ERROR "${fn}: an object ${ns}::${name} would hide embedsrc's own "
      "${name} from the headers of bundles: choose another name or a NAMESPACE")
  endif()
endfunction()

# The C++ part of embedsrc/<variable>.h, into out, for the object named
# object over v_mpg_<variable>. With runtime, the size
# is read at run time, so size() and span() are not constant. Names from
# outside are written from the global namespace, which a namespace such
# as app::std or app::embedsrc would otherwise hide.
function(_embedsrc_cxx_embed out variable object ns runtime)
  _embedsrc_cxx_guards()
  set(v "v_mpg_${variable}")
  if(runtime)
    set(ce "")
    set(extent "::std::dynamic_extent")
  else()
    set(ce "constexpr ")
    set(extent "${v}_size")
  endif()
  set(${out} "${cxx17}
#include <cstddef>
#include <string_view>
${cxx20}
#include <span>
#endif
namespace ${ns} {
/* The file's bytes, without the zero that ends them. */
struct ${v}_type {
    static ${ce}::std::size_t size() noexcept { return ${v}_size; }
    static constexpr const unsigned char *data() noexcept { return ${v}; }
    static constexpr const unsigned char *begin() noexcept { return ${v}; }
    static ${ce}const unsigned char *end() noexcept { return ${v} + ${v}_size; }
    static ::std::string_view view() noexcept
    {
        return {reinterpret_cast<const char *>(${v}), ${v}_size};
    }
${cxx20}
    static ${ce}::std::span<const unsigned char, ${extent}> span() noexcept
    {
        return ::std::span<const unsigned char, ${extent}>(${v}, ${v}_size);
    }
#endif
};
inline constexpr ${v}_type ${object}{};
}
#endif
" PARENT_SCOPE)
endfunction()

# The C++ part of embedsrc/<name>.h for a bundle, into out: the object
# named object over v_mpg_<name>_files.
function(_embedsrc_cxx_bundle out name object ns)
  _embedsrc_cxx_guards()
  set(${out} "${cxx17}
namespace ${ns} {
inline constexpr ::embedsrc::bundle::files ${object}{v_mpg_${name}_files, &v_mpg_${name}_count};
}
#endif
" PARENT_SCOPE)
endfunction()

# The C++ part of embedsrc/bundle.h, into out: the types of every
# bundle's object. An entry is a view of its struct in the C index, which
# is read at run time: an extern array's contents are never constant. find
# and under search the index, sorted as std::string_view compares, by
# bisection. The iterator tags come with <string_view>, whose reverse
# iterators cannot be defined without them, in each of the three standard
# libraries: <iterator> would more than double the header's cost to a
# source.
function(_embedsrc_cxx_types out)
  _embedsrc_cxx_guards()
  set(${out} "${cxx17}
#include <cstddef>
#include <string_view>
namespace embedsrc {
namespace bundle {

/* One file: its name in the bundle and its bytes, then a zero. */
class entry {
public:
    constexpr explicit entry(const embedsrc_file *f) noexcept : f_(f) {}
    std::string_view name() const noexcept { return f_->name; }
    const unsigned char *data() const noexcept { return f_->data; }
    std::size_t size() const noexcept { return f_->size; }
    std::string_view view() const noexcept
    {
        return {reinterpret_cast<const char *>(f_->data), f_->size};
    }

private:
    friend class entry_ptr;
    const embedsrc_file *f_;
};

/* What find returns: an entry, or nothing, as a pointer is. The entries
   are C structs, so there is no C++ entry to point to. */
class entry_ptr {
public:
    constexpr entry_ptr(std::nullptr_t = nullptr) noexcept : e_(nullptr) {}
    constexpr explicit entry_ptr(const embedsrc_file *f) noexcept : e_(f) {}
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
${cxx20}
    using iterator_concept = std::forward_iterator_tag;
#endif
    using value_type = entry;
    using difference_type = std::ptrdiff_t;
    using pointer = entry_ptr;
    using reference = entry;

    constexpr iterator() noexcept : f_(nullptr) {}
    constexpr explicit iterator(const embedsrc_file *f) noexcept : f_(f) {}
    entry operator*() const noexcept { return entry(f_); }
    entry_ptr operator->() const noexcept { return entry_ptr(f_); }
    iterator &operator++() noexcept
    {
        ++f_;
        return *this;
    }
    iterator operator++(int) noexcept
    {
        iterator old = *this;
        ++f_;
        return old;
    }
    friend bool operator==(iterator a, iterator b) noexcept { return a.f_ == b.f_; }
    friend bool operator!=(iterator a, iterator b) noexcept { return a.f_ != b.f_; }
    friend difference_type operator-(iterator a, iterator b) noexcept { return a.f_ - b.f_; }

private:
    const embedsrc_file *f_;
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
    constexpr files(const embedsrc_file *f, const std::size_t *n) noexcept : f_(f), n_(n) {}
    std::size_t size() const noexcept { return *n_; }
    iterator begin() const noexcept { return iterator(f_); }
    iterator end() const noexcept { return iterator(f_ + *n_); }

    /* The entry of that name, or nullptr. */
    entry_ptr find(std::string_view name) const noexcept
    {
        const embedsrc_file *p = first(f_, *n_, name, false);
        if (p != f_ + *n_ && name == p->name)
            return entry_ptr(p);
        return nullptr;
    }

    /* The entries whose names start with prefix, such as a folder's
       files at any depth when it ends in a slash. */
    range under(std::string_view prefix) const noexcept
    {
        const embedsrc_file *lo = first(f_, *n_, prefix, false);
        std::size_t rest = static_cast<std::size_t>(f_ + *n_ - lo);
        return range(iterator(lo), iterator(first(lo, rest, prefix, true)));
    }

private:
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
    const std::size_t *n_;
};

}
}
#endif
" PARENT_SCOPE)
endfunction()
