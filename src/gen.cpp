#include "gen.h"

#include "cxx.h"
#include "emit.h"
#include "incbin.h"
#include "meta.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

// The headers under include/embedsrc/ that bundles share: the bundle's
// types, the responder, and the adapters for servers. The build compiles
// their text in, each as a v_mpg_ array with its zero, as embedsrc writes
// one.
extern const unsigned char v_mpg_bundle_h[], v_mpg_http_h[], v_mpg_inflate_h[],
    v_mpg_httplib_h[], v_mpg_microhttpd_h[];
extern const int v_mpg_bundle_h_length, v_mpg_http_h_length, v_mpg_inflate_h_length,
    v_mpg_httplib_h_length, v_mpg_microhttpd_h_length;

namespace {

#ifdef EMBEDSRC_BROTLI
const bool have_brotli = true;
#else
const bool have_brotli = false; // COMPRESS then makes gzip copies alone
#endif

// What names this run's files beside their outputs: two bundles of one
// target write the shared headers at once.
std::string tag = "gen";

// One line on standard error; the status of a failed run.
int fail(const std::string &msg)
{
    fprintf(stderr, "embedsrc-gen: %s\n", msg.c_str());
    return 1;
}

// The options of embed and bundle, as the builds pass them.
struct options {
    std::string ns;       // --namespace, empty for the default
    bool runtime = false; // --runtime: the size defined beside the data
    std::string attrs;    // from --align and --section
    std::string align, section;
    bool incbin = false; // --incbin: the source is assembler that takes the bytes
    std::vector<std::string> globs, excludes, types;
    std::string prefix;
    std::string files; // --files: the names, as the caller found them
    std::string depfile; // --depfile: a make rule of what the run read
    bool compress = false;
    size_t min_size = 1024;
    unsigned min_saving = 10;
    std::vector<std::string> immutable; // --immutable: the names cached for a year
    std::string fallback;               // --fallback: the entry for missing names
    bool compressed_only = false;       // --compressed-only: no bytes beside a gzip copy
};

// The whole of the file at path into out; false if it cannot be read.
bool slurp(const fs::path &path, std::string &out)
{
    FILE *f = fopen(path.string().c_str(), "rb");
    if (!f)
        return false;
    out.clear();
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, n);
    bool ok = !ferror(f);
    fclose(f);
    return ok;
}

// Writes path through a file beside it that takes its name once complete,
// so that a failure leaves the old file, and only if the text differs
// from the old file's, so that what includes it compiles again only then.
// write puts the text to the stream and says whether every write
// succeeded.
template <class F> bool replace(const fs::path &path, F write)
{
    fs::path tmp = path;
    tmp += "." + tag + ".tmp";
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    FILE *f = fopen(tmp.string().c_str(), "wb");
    if (!f) {
        fail("cannot write " + path.string() + ": " + strerror(errno));
        return false;
    }
    bool ok = write(f);
    ok = fflush(f) == 0 && ok;
    ok = fclose(f) == 0 && ok;
    std::string now, old;
    if (ok && slurp(tmp, now) && slurp(path, old) && now == old) {
        fs::remove(tmp, ec);
        return true;
    }
    if (ok)
        fs::rename(tmp, path, ec);
    if (!ok || ec) {
        fs::remove(tmp, ec);
        fail("cannot write " + path.string());
        return false;
    }
    return true;
}

// Writes text to path unless the file already holds it.
bool update(const fs::path &path, const std::string &text)
{
    std::string old;
    if (slurp(path, old) && old == text)
        return true;
    return replace(path, [&](FILE *f) {
        return fwrite(text.data(), 1, text.size(), f) == text.size();
    });
}

// The file names of a make rule: blanks, "#" and "$" escaped.
std::string make_names(const std::vector<fs::path> &paths)
{
    std::string t;
    for (const fs::path &p : paths) {
        t += ' ';
        for (char c : p.generic_u8string()) {
            if (c == ' ' || c == '#')
                t += '\\';
            else if (c == '$')
                t += '$';
            t += c;
        }
    }
    return t;
}

// --depfile: a make rule whose target is the depfile itself and whose
// prerequisites are the files and folders that the run read (a folder
// changes when a file comes or goes), each also the target of an empty
// rule, so that make goes on when one is removed. make includes the file
// and takes it as the stamp of the run: it is written anew at every run,
// while the outputs keep their times when their text is the same.
bool depfile(const std::string &path, const std::vector<fs::path> &read)
{
    if (path.empty())
        return true;
    std::string t = make_names({fs::u8path(path)}).substr(1) + ":" + make_names(read) + "\n";
    for (const fs::path &p : read)
        t += make_names({p}).substr(1) + ":\n";
    std::error_code ec;
    fs::remove(fs::u8path(path), ec);
    return update(fs::u8path(path), t);
}

// What stands at path, for a message, or "" for a regular file or a link
// to one: only those can be read to their end.
std::string kind(const fs::path &path)
{
    std::error_code ec;
    fs::file_status s = fs::status(path, ec);
    if (!fs::exists(s))
        return fs::is_symlink(fs::symlink_status(path, ec)) ? "a symbolic link to nothing"
                                                             : "missing";
    if (fs::is_directory(s))
        return "a folder";
    if (!fs::is_regular_file(s))
        return "not a regular file (a FIFO, socket or device)";
    return "";
}

// Whether input, embedded as v_mpg_<v>, can be read to its end; reported
// if not.
bool readable(const std::string &v, const fs::path &input)
{
    std::string k = kind(input);
    if (!k.empty())
        fail("\"" + input.lexically_normal().string() + "\", embedded as v_mpg_" + v + ", is " + k);
    return k.empty();
}

// Words that cannot name a C++ object.
bool keyword(const std::string &w)
{
    static const char *const words[] = {
        "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool",
        "break", "case", "catch", "char", "char16_t", "char32_t", "char8_t", "class", "co_await",
        "co_return", "co_yield", "compl", "concept", "const", "const_cast", "consteval",
        "constexpr", "constinit", "continue", "decltype", "default", "delete", "do", "double",
        "dynamic_cast", "else", "enum", "explicit", "export", "extern", "false", "float", "for",
        "friend", "goto", "if", "inline", "int", "long", "mutable", "namespace", "new",
        "noexcept", "not", "not_eq", "nullptr", "operator", "or", "or_eq", "private",
        "protected", "public", "register", "reinterpret_cast", "requires", "return", "short",
        "signed", "sizeof", "static", "static_assert", "static_cast", "struct", "switch",
        "template", "this", "thread_local", "throw", "true", "try", "typedef", "typeid",
        "typename", "union", "unsigned", "using", "virtual", "void", "volatile", "wchar_t",
        "while", "xor", "xor_eq"};
    return std::binary_search(std::begin(words), std::end(words), w,
                              [](const std::string &a, const std::string &b) { return a < b; });
}

bool identifier(const std::string &w)
{
    if (w.empty() || (w[0] >= '0' && w[0] <= '9'))
        return false;
    for (char c : w)
        if (!(c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

// The namespace of name's C++ object into ns: the one asked for, or
// embedsrc; empty when name cannot be a C++ identifier. False, reported,
// for a namespace that cannot be one.
bool cxx_namespace(const std::string &name, const std::string &asked, std::string &ns)
{
    ns.clear();
    if (!identifier(name) || keyword(name)) {
        if (!asked.empty())
            return fail("namespace " + asked + " for v_mpg_" + name + ": \"" + name +
                        "\" is not a C++ identifier, so it gets no C++ object"),
                   false;
        return true;
    }
    // Inside embedsrc these would hide the namespaces or the C structs of
    // bundle.h and http.h from the headers of bundles.
    bool own = name == "bundle" || name == "http" || name == "embedsrc_file" ||
               name == "embedsrc_meta";
    if (own && (asked.empty() || asked == "embedsrc" || asked.compare(0, 10, "embedsrc::") == 0))
        return fail("an object embedsrc::" + name + " would hide embedsrc's own " + name +
                    ": choose another name or a namespace"),
               false;
    if (asked.empty()) {
        ns = "embedsrc";
        return true;
    }
    size_t at = 0;
    for (;;) {
        size_t end = asked.find("::", at);
        std::string part = asked.substr(at, end == std::string::npos ? end : end - at);
        if (!identifier(part) || keyword(part))
            return fail("namespace \"" + asked + "\" for v_mpg_" + name +
                        " is not a C++ namespace"),
                   false;
        if (end == std::string::npos)
            break;
        at = end + 2;
    }
    for (std::string theirs : {"embedsrc::bundle", "embedsrc::http"})
        if (asked == theirs || asked.compare(0, theirs.size() + 2, theirs + "::") == 0)
            return fail("namespace " + asked + " for v_mpg_" + name + " is embedsrc's own"),
                   false;
    ns = asked;
    return true;
}

// Why the C name v cannot be embedded, or "": its header or guard, in some
// letter case, would be that of bundle.h or http.h, which come with every
// bundle.
std::string shared_name(const std::string &v)
{
    std::string low = v;
    for (char &c : low)
        c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (low == "bundle")
        return "\"" + v + "\" is the name of the header every bundle includes, or of its "
               "guard: choose another name";
    if (low == "http")
        return "\"" + v + "\" is the name of the responder's header, embedsrc/http.h, which "
               "comes with every bundle, or of its guard: choose another name";
    return "";
}

// The C name of what is embedded as v under the namespace asked for: that
// of <ns>_<v>, "::" as "_", so that two namespaces keep apart in C and in
// the link too.
std::string c_name(const std::string &v, const std::string &asked)
{
    std::string c = asked.empty() ? v : asked + "_" + v;
    for (size_t at = c.find("::"); at != std::string::npos; at = c.find("::", at))
        c.replace(at, 2, "_");
    return c;
}

// Hex digits of n bytes at p.
std::string hex(const unsigned char *p, size_t n)
{
    std::string t;
    char two[3];
    for (size_t i = 0; i < n; i++) {
        snprintf(two, sizeof two, "%02x", p[i]);
        t += two;
    }
    return t;
}

// The SHA-256 of the file at p into d and its size into n, read in
// constant memory; false, reported, if it cannot be read.
bool file_digest(const fs::path &p, unsigned char d[32], unsigned long long &n)
{
    FILE *f = fopen(p.string().c_str(), "rb");
    bool ok = f && sha256_file(f, d, n);
    if (f)
        fclose(f);
    if (!ok)
        fail("cannot read \"" + p.string() + "\"");
    return ok;
}

// The SHA-256 of the bytes s in hex, or its first n digits.
std::string hash(const std::string &s, size_t n = 64)
{
    unsigned char d[32];
    sha256(reinterpret_cast<const unsigned char *>(s.data()), s.size(), d);
    return hex(d, 32).substr(0, n);
}

// The own name of the object of C name c, made of what: embedsrc_<id>_<c>,
// the id 16 hex digits of the SHA-256 of the two. Content decides it, not
// a project, target or path: two objects that differ never share a name,
// so a library's code never binds to another's bytes, and two archives
// that define one C name with different bytes both reach the link and meet
// there, while objects that are the same may share one definition. It
// changes with the bytes, and so do the headers that declare it.
std::string own_name(const std::string &c, const std::string &what)
{
    return "embedsrc_" + hash(c + '\n' + what, 16) + "_" + c;
}

// What makes an embedding besides its C name: the hex digest of its bytes,
// a size defined beside them, and the attributes of --align and --section.
std::string shape(const std::string &digest, bool runtime, const std::string &attrs)
{
    return digest + (runtime ? "\nruntime\n" : "\n\n") + attrs;
}

// Where the compiler can name a symbol, each declaration of a header binds
// to the embedding's own data under its own name, which no other library
// defines: a library then reads its own bytes whatever else a program
// links or loads, and a source that reads an archive's data pulls that
// data in, so two archives that define one C name meet as the linker's
// "multiple definition". The C names are aliases of it. ELF and 64-bit
// Windows only, where C names carry no prefix; elsewhere the names are
// plain. Every header defines the same macro.
const char as_macro[] = "#ifndef EMBEDSRC_AS\n"
                        "#if defined(__GNUC__) && (defined(__ELF__) || defined(_WIN64))\n"
                        "#define EMBEDSRC_AS(name) __asm__(name)\n"
                        "#else\n"
                        "#define EMBEDSRC_AS(name)\n"
                        "#endif\n"
                        "#endif\n";

// One C name that a source defines: a declaration of a name of the
// source's own, the C name, and the own name whose alias it is.
struct alias {
    std::string decl, c, own;
};

// The C names that a source defines, as aliases of the own names that its
// definitions took from the header, where as_macro gives own names.
std::string aliases(const std::vector<alias> &what)
{
    std::string t = "/* The definitions took the own names of the header; the C names are\n"
                    "   their aliases. */\n"
                    "#if defined(__GNUC__) && (defined(__ELF__) || defined(_WIN64))\n"
                    "#if defined(__ELF__)\n#pragma GCC visibility push(default)\n#endif\n";
    for (const alias &a : what)
        t += "extern " + a.decl + " __asm__(\"" + a.c + "\")\n    __attribute__((alias(\"" +
             a.own + "\")));\n";
    return t + "#if defined(__ELF__)\n#pragma GCC visibility pop\n#endif\n#endif\n";
}

// The header of one embedding, C name v, own name own, which the bytes
// decide. With runtime the size is a constant defined beside the data;
// otherwise it is a constant here. ns is the namespace of the C++ object
// named object, or empty for none. The data, which must take the own name
// before it reads the declarations, includes it once for the name alone.
std::string header_text(const std::string &v, const std::string &object, unsigned long long size,
                        const std::string &ns, bool runtime, const std::string &own)
{
    std::string t = "/* v_mpg_" + v + ", made by embedsrc. */\n";
    t += "#ifdef EMBEDSRC_ID_ONLY\n#define EMBEDSRC_ID \"" + own + "\"\n";
    t += "#elif !defined(EMBEDSRC_" + v + "_H)\n#define EMBEDSRC_" + v + "_H\n";
    if (runtime)
        t += "#include <stddef.h>\n";
    else
        t += "#define v_mpg_" + v + "_size " + std::to_string(size) +
             " /* the file's size in bytes */\n";
    t += "#ifdef __cplusplus\nextern \"C\" {\n#endif\n"
         "#if defined(__GNUC__) && defined(__ELF__)\n#pragma GCC visibility push(default)\n#endif\n";
    t += as_macro;
    t += "/* The file's bytes and the zero that ends them. */\n";
    t += "extern const unsigned char v_mpg_" + v + "[" +
         (runtime ? "" : "v_mpg_" + v + "_size + 1") + "] EMBEDSRC_AS(\"" + own + "\");\n";
    if (runtime)
        t += "extern const size_t v_mpg_" + v + "_size EMBEDSRC_AS(\"" + own +
             "_size\"); /* the file's size in bytes */\n";
    t += "extern const int v_mpg_" + v + "_length EMBEDSRC_AS(\"" + own +
         "_length\"); /* the file's size plus one */\n";
    t += "#if defined(__GNUC__) && defined(__ELF__)\n#pragma GCC visibility pop\n#endif\n"
         "#ifdef __cplusplus\n}\n#endif\n";
    if (!ns.empty())
        t += cxx_embed(v, object, ns, runtime);
    t += "#endif\n";
    return t;
}

// The opening of every source we write. The data compile quietly under
// any warning flags: in C a definition needs no extern, and the literals
// are longer than the C standards promise compilers take.
const char source_head[] = "#if defined(__GNUC__)\n"
                           "#pragma GCC diagnostic ignored \"-Woverlength-strings\"\n"
                           "#endif\n";

// How source includes header: the path from the one's folder to the other.
std::string spelling(const fs::path &source, const fs::path &header)
{
    fs::path from = fs::absolute(source).lexically_normal().parent_path();
    return fs::absolute(header).lexically_normal().lexically_relative(from).generic_string();
}

// The declaration of an array that holds bytes, its literal, and the end
// of the statement.
bool write_array(FILE *f, const std::string &decl, const std::string &bytes)
{
    return fprintf(f, "%s =\n   \"", decl.c_str()) > 0 &&
           emit_literal(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(), f) &&
           fputs("\";\n", f) >= 0;
}

// A name as a C string literal: octal escapes for every byte outside
// printable ASCII, and \? so that no trigraph forms.
std::string literal(const std::string &s)
{
    std::string t = "\"";
    for (char ch : s) {
        auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\' || c == '?') {
            t += '\\';
            t += char(c);
        } else if (c >= 32 && c < 127) {
            t += char(c);
        } else {
            char o[5];
            snprintf(o, sizeof o, "\\%03o", c);
            t += o;
        }
    }
    return t + "\"";
}

// The attributes of the arrays, from --align and --section: checked by the
// helpers, which know the compiler.
std::string attrs(const options &o)
{
    return o.attrs.empty() ? "" : " __attribute__((" + o.attrs + "))";
}

// Reads the options from argv[i] on into o; false, reported, for one that
// is unknown or lacks its value.
bool parse(int argc, char **argv, int i, options &o)
{
    std::vector<std::string> a;
    for (; i < argc; i++) {
        std::string w = argv[i];
        auto value = [&](std::string &into) {
            if (i + 1 >= argc)
                return fail(w + " needs a value"), false;
            into = argv[++i];
            return true;
        };
        std::string v;
        if (w == "--runtime") {
            o.runtime = true;
        } else if (w == "--incbin") {
            o.incbin = true;
        } else if (w == "--compress") {
#ifndef EMBEDSRC_ZLIB
            return fail("this embedsrc-gen was built without zlib, which compressing needs"),
                   false;
#endif
            o.compress = true;
        } else if (w == "--compressed-only") {
            o.compressed_only = true;
        } else if (w == "--namespace" || w == "--prefix" || w == "--files" || w == "--depfile" ||
                   w == "--fallback") {
            if (!value(w == "--namespace" ? o.ns
                       : w == "--prefix"  ? o.prefix
                       : w == "--files"   ? o.files
                       : w == "--depfile" ? o.depfile
                                          : o.fallback))
                return false;
        } else if (w == "--id") {
            // The own names of 1.4.0 took it; content decides them now.
            if (!value(v))
                return false;
        } else if (w == "--glob" || w == "--exclude" || w == "--type" || w == "--align" ||
                   w == "--section" || w == "--min-size" || w == "--min-saving" ||
                   w == "--immutable") {
            if (!value(v))
                return false;
            if (w == "--glob")
                o.globs.push_back(v);
            else if (w == "--immutable")
                o.immutable.push_back(v);
            else if (w == "--exclude")
                o.excludes.push_back(v);
            else if (w == "--type" && !type_override_valid(v))
                return fail("--type \"" + v + "\" is not <extension>=<content type>"), false;
            else if (w == "--type")
                o.types.push_back(v);
            else if (w == "--align")
                a.push_back("aligned(" + (o.align = v) + ")");
            else if (w == "--section")
                a.push_back("section(\"" + (o.section = v) + "\")");
            else if (w == "--min-size")
                o.min_size = std::stoull(v);
            else
                o.min_saving = unsigned(std::stoul(v));
        } else {
            return fail("unknown option \"" + w + "\""), false;
        }
    }
    for (size_t j = 0; j < a.size(); j++)
        o.attrs += (j ? ", " : "") + a[j];
    // The bytes of a file stored compressed only are left out of the
    // source that holds the copies; listed files are compiled elsewhere.
    if (o.compressed_only && (!o.compress || !o.files.empty()))
        return fail("--compressed-only goes with --compress, and not with --files"), false;
    return true;
}

// A line of a list as the CMake helper writes it: a line feed of a name
// as "\\n". A name never holds a backslash, which CMake reads as a slash.
std::string unescape(std::string line)
{
    for (size_t at = line.find("\\n"); at != std::string::npos; at = line.find("\\n", at + 1))
        line.replace(at, 2, "\n");
    return line;
}

// embedsrc-gen headers <list> <source-folder>: for CMake's step that
// writes a folder's headers before anything there compiles. Each line of
// the list is an embedding: its C name, the namespace as the call gave it
// (empty for embedsrc, "-" for no C++ object), 1 for a runtime size, the
// attributes of its arrays, and the input relative to the source folder,
// separated by tabs (the input last, so that it may hold tabs), and a line
// feed in it written "\\n". Beside each header of a link,
// <variable>.target says where it leads. The digests of the inputs are
// kept in digests, with the size, time and file that each was made from,
// so that a run reads only the inputs that changed.
int headers(const char *list, const fs::path &source)
{
    std::string text, kept, digests;
    if (!slurp(list, text))
        return fail(std::string("cannot read ") + list);
    slurp("digests", kept);
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = unescape(text.substr(at, end - at));
        at = end + 1;
        size_t t[4], from = 0;
        bool whole = true;
        for (size_t &x : t) {
            x = line.find('\t', from);
            whole = whole && x != std::string::npos;
            from = x + 1;
        }
        if (!whole)
            return fail(std::string("bad line in ") + list + ": " + line);
        std::string v = line.substr(0, t[0]), asked = line.substr(t[0] + 1, t[1] - t[0] - 1);
        bool runtime = line.substr(t[1] + 1, t[2] - t[1] - 1) == "1";
        std::string attrs = line.substr(t[2] + 1, t[3] - t[2] - 1);
        // The C++ object's name is the C name without its namespace's.
        std::string object = v;
        if (asked != "-" && !asked.empty())
            object.erase(0, c_name("", asked).size());
        fs::path rel = fs::u8path(line.substr(t[3] + 1)), input = source / rel;
        if (!readable(v, input))
            return 1;
        std::string ns;
        std::error_code ec;
        unsigned long long size = fs::file_size(input, ec);
        if (ec)
            return fail("cannot read \"" + input.string() + "\"");
        std::string to = fs::canonical(input).lexically_relative(fs::canonical(source))
                             .generic_u8string();
        std::string seen = v + '\t' + std::to_string(size) + ' ' +
                           std::to_string(fs::last_write_time(input).time_since_epoch().count()) +
                           ' ' + to + '\t';
        size_t was = kept.find(seen);
        std::string digest = was == std::string::npos || (was > 0 && kept[was - 1] != '\n')
                                 ? ""
                                 : kept.substr(was + seen.size(), 64);
        if (digest.size() != 64) {
            unsigned char d[32];
            if (!file_digest(input, d, size))
                return 1;
            digest = hex(d, 32);
        }
        digests += seen + digest + '\n';
        std::string own = own_name(v, shape(digest, runtime, attrs));
        if ((asked != "-" && !cxx_namespace(object, asked, ns)) ||
            !update("include/embedsrc/" + v + ".h",
                    header_text(v, object, size, ns, runtime, own)))
            return 1;
        // make and Ninja see a symbolic link by its file's time, so a link
        // pointed at an older file, or a link to a folder on the way to it,
        // would change nothing: where it leads is kept in a stamp that the
        // embedding waits for.
        if (to != rel.lexically_normal().generic_u8string() && !update(v + ".target", to))
            return 1;
    }
    return update("digests", digests) ? 0 : 1;
}

// embedsrc-gen check <variable> <input>: before the tool reads an input,
// that it can be read to its end: a FIFO would hang the build.
int check(const std::string &v, const fs::path &input)
{
    return readable(v, input) ? 0 : 1;
}

// Whether the files at a and b hold the same bytes, read a block at a time:
// the data of a large file is four times its size.
bool same(const fs::path &a, const fs::path &b)
{
    std::error_code ec, ec2;
    if (fs::file_size(a, ec) != fs::file_size(b, ec2) || ec || ec2)
        return false;
    FILE *f = fopen(a.string().c_str(), "rb"), *g = fopen(b.string().c_str(), "rb");
    bool eq = f && g;
    static char x[65536], y[65536];
    size_t n;
    while (eq && (n = fread(x, 1, sizeof x, f)) > 0)
        eq = fread(y, 1, n, g) == n && memcmp(x, y, n) == 0;
    eq = eq && !ferror(f);
    if (f)
        fclose(f);
    if (g)
        fclose(g);
    return eq;
}

// embedsrc-gen keep <made> <output> [<stamp>]: made, which the tool just
// wrote, takes output's name, or is removed when output holds the same
// bytes, so that what includes output compiles again only when it
// changes; then stamp, if given, is written, the step's output for make.
int keep(const fs::path &made, const fs::path &out, const char *stamp)
{
    std::error_code ec;
    if (same(made, out))
        fs::remove(made, ec);
    else
        fs::rename(made, out, ec);
    if (ec) {
        fs::remove(made, ec);
        return fail("cannot write " + out.string());
    }
    FILE *f = stamp ? fopen(stamp, "wb") : nullptr;
    if (stamp && (!f || fclose(f) != 0))
        return fail(std::string("cannot write ") + stamp);
    return 0;
}

// What e needs to take the bytes of input as v_mpg_<v>, which the
// assembler finds as path: its size and SHA-256, read in constant memory,
// the own name the header takes from them, and the options o; false,
// reported, if it cannot be read.
bool hashed(const std::string &v, const fs::path &input, const std::string &path,
            const options &o, incbin &e)
{
    if (!file_digest(input, e.sha256, e.size))
        return false;
    e.c = v;
    e.own = own_name(v, shape(hex(e.sha256, 32), o.runtime, o.attrs));
    e.path = path;
    e.runtime = o.runtime;
    e.align = o.align;
    e.section = o.section;
    return true;
}

// embedsrc-gen incbin <variable> <input> <source> [options]: for CMake, the
// assembler source of the embedding of input as v_mpg_<variable>, which
// the build assembles in the folder that input is named from; the headers
// step writes its header.
int assemble(int argc, char **argv)
{
    options o;
    std::string v = argv[2];
    fs::path input = fs::u8path(argv[3]), source = fs::u8path(argv[4]);
    if (!parse(argc, argv, 5, o))
        return 1;
    incbin e;
    if (!readable(v, input) || !hashed(v, input, argv[3], o, e))
        return 1;
    return replace(source, [&](FILE *f) { return write_incbin(f, e); }) &&
                   depfile(o.depfile, {input})
               ? 0
               : 1;
}

// embedsrc-gen embed <variable> <input> <source> <header> [options]: the
// data of one file and its header, for Meson. With --namespace the C names
// are those of <ns>_<variable>, as the CMake helper makes them.
int embed(int argc, char **argv)
{
    options o;
    std::string object = argv[2], ns;
    fs::path input = fs::u8path(argv[3]), source = fs::u8path(argv[4]),
             header = fs::u8path(argv[5]);
    if (!identifier("x" + object))
        return fail("\"" + object + "\" cannot name v_mpg_" + object +
                    ": use only letters, digits and underscores");
    if (!parse(argc, argv, 6, o))
        return 1;
    std::string v = c_name(object, o.ns);
    if (!shared_name(v).empty())
        return fail(shared_name(v));
    if (!cxx_namespace(object, o.ns, ns))
        return 1;
    if (!readable(v, input))
        return 1;
    if (o.incbin) {
        // The compilers preprocess only assembler named .S; Meson compiles
        // it by that name too.
        if (source.extension() != ".S")
            return fail("--incbin writes assembler, which must be named .S, not \"" +
                        source.filename().string() + "\"");
        incbin e;
        bool ok = hashed(v, input, argv[3], o, e) &&
                  update(header, header_text(v, object, e.size, ns, o.runtime, e.own)) &&
                  replace(source, [&](FILE *f) { return write_incbin(f, e); });
        return ok && depfile(o.depfile, {input}) ? 0 : 1;
    }
    std::string bytes;
    if (!slurp(input, bytes))
        return fail("cannot read \"" + input.string() + "\"");
    std::string own = own_name(v, shape(hash(bytes), o.runtime, o.attrs));
    if (!update(header, header_text(v, object, bytes.size(), ns, o.runtime, own)))
        return 1;
    std::string inc = spelling(source, header);
    std::string n = "v_mpg_" + v;
    std::vector<alias> names = {
        {"const unsigned char embedsrc_c_array[" + std::to_string(bytes.size() + 1) + "]", n, own},
        {"const int embedsrc_c_length", n + "_length", own + "_length"}};
    if (o.runtime)
        names.push_back({"const size_t embedsrc_c_size", n + "_size", own + "_size"});
    bool ok = replace(source, [&](FILE *f) {
        return fprintf(f, "/* %s, made by embedsrc. */\n%s#define EMBEDSRC_NO_CXX\n"
                          "#include \"%s\"\n#ifdef __cplusplus\nextern \"C\" {\n#endif\n",
                       n.c_str(), source_head, inc.c_str()) > 0 &&
               write_array(f, "const unsigned char " + n + "[]" + attrs(o), bytes) &&
               fprintf(f, "const int %s_length = sizeof(%s);\n", n.c_str(), n.c_str()) > 0 &&
               (!o.runtime ||
                fprintf(f, "const size_t %s_size = sizeof(%s) - 1;\n", n.c_str(), n.c_str()) > 0) &&
               fputs(aliases(names).c_str(), f) >= 0 &&
               fputs("#ifdef __cplusplus\n}\n#endif\n", f) >= 0;
    });
    return ok && depfile(o.depfile, {input}) ? 0 : 1;
}

// Whether the text s matches the pattern p, where "*" matches any text but
// "/", "?" any one byte and "[...]" one of a set ("[!...]" or "[^...]" one
// out of it).
bool match(const char *p, const char *s)
{
    for (; *p; p++, s++) {
        if (*p == '*') {
            while (p[1] == '*')
                p++;
            for (const char *t = s;; t++) {
                if (match(p + 1, t))
                    return true;
                if (!*t || *t == '/')
                    return false;
            }
        }
        if (!*s)
            return false;
        if (*p == '[') {
            const char *q = p + 1;
            bool neg = *q == '!' || *q == '^';
            if (neg)
                q++;
            bool in = false;
            const char *first = q;
            for (; *q && (*q != ']' || q == first); q++) {
                if (q[1] == '-' && q[2] && q[2] != ']') {
                    in |= (unsigned char)*s >= (unsigned char)*q &&
                          (unsigned char)*s <= (unsigned char)q[2];
                    q += 2;
                } else {
                    in |= *s == *q;
                }
            }
            if (*q == ']') {
                if (in == neg)
                    return false;
                p = q;
                continue;
            }
        }
        if (*p != '?' && *p != *s)
            return false;
    }
    return !*s;
}

// Whether a file's name in the folder matches a pattern as the CMake
// helper's GLOB and EXCLUDE match a folder that exists at configure, which
// is how file(GLOB_RECURSE) matches <folder>/<pattern>: the pattern's last
// part against the file's own name, and its folder part, if any, against a
// folder that holds the file at any depth. So "*.html" and ".*" reach every
// depth, and "img/*" everything in img.
bool matches(const std::string &p, const std::string &name)
{
    size_t ps = p.rfind('/'), ns = name.rfind('/');
    if (!match(p.c_str() + (ps + 1), name.c_str() + (ns + 1)))
        return false;
    if (ps == std::string::npos)
        return true;
    if (ns == std::string::npos)
        return false;
    std::string folder = p.substr(0, ps), dir = name.substr(0, ns);
    for (size_t end = 0;; end++) {
        end = dir.find('/', end);
        if (match(folder.c_str(), dir.substr(0, end).c_str()))
            return true;
        if (end == std::string::npos)
            return false;
    }
}

// Whether a pattern leaves name out: the name matches it, or the folder
// it names holds the file ("skip" and "skip/" leave out the folder).
bool excluded(const std::string &name, const std::vector<std::string> &patterns)
{
    for (std::string p : patterns) {
        while (p.size() > 1 && p.back() == '/')
            p.pop_back();
        if (matches(p, name) || matches(p + "/*", name))
            return true;
    }
    return false;
}

// One file of a bundle: its name in the index, its path, and what the
// manifest records of it.
struct entry {
    std::string name, id;
    fs::path path;
    std::string stamp, digest; // its size and time, and its bytes' SHA-256 in hex
};

// Whether the file at p, of kind k, can be held in the bundle; reported if
// not.
bool held(const std::string &bundle, const fs::path &p, const std::string &k)
{
    if (!k.empty())
        fail("bundle " + bundle + " cannot hold \"" + p.string() + "\", which is " + k +
             ": only a regular file can be read to its end");
    return k.empty();
}

// The files under folder, names relative to it with "/" between parts,
// that the patterns keep: regular files and links to them; links to
// folders are not followed; the folders it holds into folders. False,
// reported, for what cannot be read to its end.
bool scan(const std::string &bundle, const fs::path &folder, const options &o,
          std::vector<entry> &out, std::vector<fs::path> &folders)
{
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return fail("bundle " + bundle + ": \"" + folder.string() + "\" is not a folder"), false;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        fs::path p = it->path();
        std::string name = p.lexically_relative(folder).generic_u8string();
        std::string k = kind(p);
        if (k == "a folder") {
            folders.push_back(p);
            continue;
        }
        bool kept = o.globs.empty();
        for (const std::string &g : o.globs)
            kept |= matches(g, name);
        if (!kept || excluded(name, o.excludes))
            continue;
        if (!held(bundle, p, k))
            return false;
        out.push_back({name, "", p, "", ""});
    }
    if (ec)
        return fail("bundle " + bundle + ": cannot read \"" + folder.string() + "\": " +
                    ec.message()),
               false;
    return true;
}

// The files that the caller listed, one "<id> <name>" a line: the data of
// each is compiled on its own as v_mpg_<bundle>_<id>.
bool listed(const std::string &bundle, const std::string &list, const fs::path &folder,
            std::vector<entry> &out)
{
    std::string text;
    if (!slurp(list, text))
        return fail("cannot read " + list), false;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = unescape(text.substr(at, end - at));
        at = end + 1;
        size_t sp = line.find(' ');
        if (sp == std::string::npos)
            return fail("bad line in " + list + ": " + line), false;
        std::string name = line.substr(sp + 1);
        fs::path p = folder / fs::u8path(name);
        if (!held(bundle, p, kind(p)))
            return false;
        out.push_back({name, line.substr(0, sp), p, "", ""});
    }
    return true;
}

// What a file's size and time say of it.
std::string stamp(const fs::path &p)
{
    std::error_code ec;
    auto size = fs::file_size(p, ec);
    auto time = fs::last_write_time(p, ec).time_since_epoch().count();
    return std::to_string(size) + ' ' + std::to_string(time);
}

// What the manifest of a folder read at every build starts with: the
// options, and this program, one of the files, as a new one writes other
// text; no path of the machine's.
std::string manifest_head(int argc, char **argv)
{
    std::string m = stamp(fs::u8path(argv[0])) + '\n';
    for (int i = 6; i < argc; i++)
        m += std::string(argv[i]) + '\n';
    return m;
}

// The manifest: its head, then for each file its name, stamp and digest.
std::string manifest(const std::string &head, const std::vector<entry> &files)
{
    std::string m = head;
    for (const entry &e : files)
        m += e.name + '\0' + e.stamp + ' ' + e.digest + '\n';
    return m;
}

// The files of an old manifest, in the order they were written: their
// stamps and digests. False when it is not one of this head.
bool read_manifest(const std::string &old, const std::string &head, std::vector<entry> &out)
{
    if (old.compare(0, head.size(), head) != 0)
        return false;
    for (size_t at = head.size(); at < old.size();) {
        size_t name = old.find('\0', at),
               end = name == std::string::npos ? name : old.find('\n', name);
        if (end == std::string::npos || end - name < 67)
            return false;
        out.push_back({old.substr(at, name - at), "", {}, old.substr(name + 1, end - name - 66),
                       old.substr(end - 64, 64)});
        at = end + 1;
    }
    return true;
}

// Whether a folder read at every build holds what its old manifest says,
// byte for byte, whatever the files' times, so that a producer that
// writes its files again with the same bytes changes nothing. Sets each
// file's stamp, and up to the first file that differs its digest: the old
// one where the stamp is the same, and otherwise from its bytes.
bool same(const std::string &old, const std::string &head, std::vector<entry> &files)
{
    std::vector<entry> was;
    bool ok = read_manifest(old, head, was) && was.size() == files.size();
    std::string bytes;
    for (size_t i = 0; i < files.size(); i++) {
        entry &e = files[i];
        e.stamp = stamp(e.path);
        if (!ok)
            continue;
        if (was[i].name == e.name && was[i].stamp == e.stamp) {
            e.digest = was[i].digest;
        } else if (slurp(e.path, bytes)) {
            unsigned char d[32];
            sha256(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(), d);
            e.digest = hex(d, 32);
        }
        ok = was[i].name == e.name && was[i].digest == e.digest;
    }
    return ok;
}

// A bundle's own header, C name name and own name own, with the object
// <ns>::<object> unless ns is empty.
std::string bundle_header(const std::string &name, const std::string &object,
                          const std::string &ns, const std::string &own)
{
    std::string n = "v_mpg_" + name;
    std::string t = "/* Bundle " + name + ", made by embedsrc. */\n";
    t += "#ifndef EMBEDSRC_" + name + "_H\n#define EMBEDSRC_" + name + "_H\n";
    t += "#include \"embedsrc/bundle.h\"\n"
         "#ifdef __cplusplus\nextern \"C\" {\n#endif\n"
         "#if defined(__GNUC__) && defined(__ELF__)\n#pragma GCC visibility push(default)\n#endif\n";
    t += as_macro;
    t += "/* " + n + "_count entries sorted by name as strcmp orders them, then\n"
         "   one with a null name. */\n";
    t += "extern const struct embedsrc_file " + n + "_files[] EMBEDSRC_AS(\"" + own + "_files\");\n";
    t += "/* The type, tag, copies and caching of each entry, in the same order. */\n";
    t += "extern const struct embedsrc_meta *const " + n + "_meta[] EMBEDSRC_AS(\"" + own +
         "_meta\");\n";
    t += "extern const size_t " + n + "_count EMBEDSRC_AS(\"" + own + "_count\");\n";
    t += "/* The index of the entry that answers for missing names, or " + n +
         "_count for none. */\n";
    t += "extern const size_t " + n + "_fallback EMBEDSRC_AS(\"" + own + "_fallback\");\n";
    t += "/* The entry of that name, or a null pointer. */\n";
    t += "const struct embedsrc_file *" + n + "_find(const char *name) EMBEDSRC_AS(\"" + own +
         "_find\");\n";
    t += "#if defined(__GNUC__) && defined(__ELF__)\n#pragma GCC visibility pop\n#endif\n"
         "#ifdef __cplusplus\n}\n#endif\n";
    if (!ns.empty())
        t += cxx_bundle(name, object, ns);
    return t + "#endif\n";
}

// Compressed copies kept beside a bundle's outputs, one file a copy,
// named by the SHA-256 of the bytes and of what else makes the copy, so
// that a file written again with the same bytes is not compressed again.
// The copies that a run did not use are removed at its end.
struct copies {
    fs::path dir;
    std::set<std::string> used;
};

// The copy of bytes, whose SHA-256 is d, made by zip (gzip or brotli) and
// named with ext, into out: from the cache, or made and kept there.
template <class F>
bool copy(copies &c, const unsigned char d[32], const std::string &ext, F zip,
          const std::string &name, const std::string &bytes, std::string &out)
{
    std::string key(reinterpret_cast<const char *>(d), 32);
    key += codecs() + ext;
    unsigned char k[32];
    sha256(reinterpret_cast<const unsigned char *>(key.data()), key.size(), k);
    std::string file = hex(k, 32) + ext;
    c.used.insert(file);
    fs::path path = c.dir / file;
    if (slurp(path, out) && !out.empty())
        return true;
    if (!zip(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(), out))
        return fail("cannot compress " + name), false;
    return update(path, out);
}

// Removes the copies that this run did not use, and only those: names of
// 64 hex digits and an extension of ours.
void prune(const copies &c)
{
    std::error_code ec;
    for (fs::directory_iterator it(c.dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string n = it->path().filename().string();
        bool ours = n.size() == 67 && (n.compare(64, 3, ".gz") == 0 || n.compare(64, 3, ".br") == 0) &&
                    n.find_first_not_of("0123456789abcdef") == 64;
        std::error_code rm;
        if (ours && !c.used.count(n))
            fs::remove(it->path(), rm);
    }
}

// What the metadata of a file is made of: the SHA-256 of its bytes, and
// its gzip and brotli copies where each pays, or empty.
struct made {
    unsigned char digest[32];
    std::string gz, br;
};

// The digest and copies of a file of the bundle, named name, into m.
bool prepare(const std::string &name, const std::string &bytes, const options &o, copies &c, made &m)
{
    sha256(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(), m.digest);
    m.gz.clear();
    m.br.clear();
    // Nothing below the least size pays, so nothing is compressed.
    if (!o.compress || bytes.size() < o.min_size)
        return true;
    if (!copy(c, m.digest, ".gz", gzip, name, bytes, m.gz) ||
        (have_brotli && !copy(c, m.digest, ".br", brotli, name, bytes, m.br)))
        return false;
    if (!pays(bytes.size(), m.gz.size(), o.min_size, o.min_saving))
        m.gz.clear();
    if (!m.br.empty() && !pays(bytes.size(), m.br.size(), o.min_size, o.min_saving))
        m.br.clear();
    return true;
}

// Whether the file stored as the entry name is to be cached for a year:
// its name in the folder, without the prefix, matches --immutable.
bool immutable(const std::string &name, const options &o)
{
    std::string rel = name.substr(o.prefix.size());
    for (const std::string &g : o.immutable)
        if (matches(g, rel))
            return true;
    return false;
}

// Writes the metadata of the file named name, as m, to f: its type, its
// tag, its gzip copy as z and its brotli copy as b where each pays (as mk
// holds them), and its Cache-Control value. storage is "static " or "" for a definition
// that the index reaches from another file.
bool write_meta(FILE *f, const std::string &storage, const std::string &m, const std::string &z,
                const std::string &b, const std::string &name, const made &mk, const options &o)
{
    std::string zip = mk.gz.empty() ? "0" : z, br = mk.br.empty() ? "0" : b;
    if ((!mk.gz.empty() && !write_array(f, "static const unsigned char " + z + "[]", mk.gz)) ||
        (!mk.br.empty() && !write_array(f, "static const unsigned char " + b + "[]", mk.br)))
        return false;
    const char *cache = immutable(name, o) ? "public, max-age=31536000, immutable" : "no-cache";
    return fprintf(f, "%sconst struct embedsrc_meta %s = {%s, %s, %s, %zu, %s, %zu, \"%s\"};\n",
                   storage.c_str(), m.c_str(), literal(content_type(name, o.types)).c_str(),
                   literal(etag(mk.digest)).c_str(), zip.c_str(), mk.gz.size(), br.c_str(),
                   mk.br.size(), cache) > 0;
}

// The metadata of a file compiled on its own, as m under the own name own,
// in a file that its data source includes.
bool replace_meta(const fs::path &path, const std::string &m, const std::string &own,
                  const std::string &name, const made &mk, const options &o)
{
    return replace(path, [&](FILE *f) {
        return fprintf(f, "/* The type, tag and copies of %s, made by embedsrc. */\n%s"
                          "#include \"embedsrc/bundle.h\"\n"
                          "#ifdef __cplusplus\nextern \"C\" {\n#endif\n%s"
                          "extern const struct embedsrc_meta %s EMBEDSRC_AS(\"%s\");\n",
                       m.c_str(), source_head, as_macro, m.c_str(), own.c_str()) > 0 &&
               write_meta(f, "", m, m + "_gzip", m + "_br", name, mk, o) &&
               fputs("#ifdef __cplusplus\n}\n#endif\n", f) >= 0;
    });
}

// Those headers into folder: also embedsrc-gen shared <folder>, for a
// build that puts them on an include path or installs them on their own.
bool shared(const fs::path &folder)
{
    struct {
        const char *name;
        const unsigned char *text;
        int length;
    } headers[] = {{"bundle.h", v_mpg_bundle_h, v_mpg_bundle_h_length},
                   {"http.h", v_mpg_http_h, v_mpg_http_h_length},
                   {"inflate.h", v_mpg_inflate_h, v_mpg_inflate_h_length},
                   {"httplib.h", v_mpg_httplib_h, v_mpg_httplib_h_length},
                   {"microhttpd.h", v_mpg_microhttpd_h, v_mpg_microhttpd_h_length}};
    for (const auto &h : headers) {
        std::string text(reinterpret_cast<const char *>(h.text), static_cast<size_t>(h.length - 1));
        if (!update(folder / h.name, text))
            return false;
    }
    return true;
}

// embedsrc-gen bundle <name> <folder> <source> <header> [options]: the
// bundle's header, bundle.h and http.h beside it, and one source with the
// index, the metadata and, unless --files names files compiled on their
// own, the data of every file.
int bundle(int argc, char **argv)
{
    options o;
    std::string object = argv[2], ns;
    fs::path folder = fs::u8path(argv[3]), source = fs::u8path(argv[4]),
             header = fs::u8path(argv[5]);
    if (!parse(argc, argv, 6, o))
        return 1;
    // The C names, as for embed.
    std::string name = c_name(object, o.ns);
    if (!identifier("x" + name))
        return fail("bundle " + name + ": the name must be letters, digits and underscores");
    if (!shared_name(name).empty())
        return fail("bundle " + shared_name(name));
    if (!cxx_namespace(object, o.ns, ns))
        return 1;
    if (o.incbin)
        return fail("bundle " + object + ": --incbin is for embed: a bundle is one source of C");
    tag = name;
    std::vector<entry> files;
    std::vector<fs::path> read = {folder};
    if (!(o.files.empty() ? scan(name, folder, o, files, read)
                          : listed(name, o.files, folder, files)))
        return 1;
    for (entry &e : files) {
        e.name = o.prefix + e.name;
        read.push_back(e.path);
    }
    std::sort(files.begin(), files.end(),
              [](const entry &a, const entry &b) { return a.name < b.name; });

    // The entry that answers for missing names, or the count for none.
    size_t fallback = files.size();
    if (!o.fallback.empty()) {
        auto it = std::find_if(files.begin(), files.end(),
                               [&](const entry &e) { return e.name == o.fallback; });
        if (it == files.end())
            return fail("bundle " + name + ": FALLBACK \"" + o.fallback +
                        "\" is not an entry of the bundle");
        fallback = size_t(it - files.begin());
    }

    // The build runs this for a folder it makes at every build, and for
    // listed files only when one changed.
    fs::path stamp = source;
    stamp += ".manifest";
    std::string head, old;
    std::error_code ec;
    if (o.files.empty()) {
        head = manifest_head(argc, argv);
        slurp(stamp, old);
        if (same(old, head, files) && fs::exists(source, ec) && fs::exists(header, ec))
            return update(stamp, manifest(head, files)) && depfile(o.depfile, read) ? 0 : 1;
    }

    copies cache;
    cache.dir = source;
    cache.dir += ".copies";
    // The bundle's own name is made of what its source defines, known once
    // the source is written: its header comes after it.
    std::string n = "v_mpg_" + name, index, meta, bytes, own;
    std::string what = o.attrs + '\n' + std::to_string(fallback) +
                       (o.compressed_only ? " compressed-only\n" : "\n");
    std::string path = spelling(source, header);
    bool ok = replace(source, [&](FILE *f) {
        if (fprintf(f, "/* Bundle %s, made by embedsrc. */\n%s#define EMBEDSRC_NO_CXX\n"
                       "#include \"%s\"\n#include <string.h>\n"
                       "#ifdef __cplusplus\nextern \"C\" {\n#endif\n",
                    name.c_str(), source_head, path.c_str()) < 0)
            return false;
        for (size_t i = 0; i < files.size(); i++) {
            entry &e = files[i];
            made mk;
            if (!slurp(e.path, bytes))
                return fail("bundle " + name + ": cannot read \"" + e.path.string() + "\""), false;
            if (!prepare(e.name, bytes, o, cache, mk))
                return false;
            e.digest = hex(mk.digest, 32);
            // A file that compresses is kept as its copies alone, if asked.
            bool kept = !(o.compressed_only && !mk.gz.empty());
            // What a server sends with the file, besides its bytes.
            std::string served = e.name + '\n' + content_type(e.name, o.types) + '\n' +
                                 (immutable(e.name, o) ? "immutable\n" : "\n") +
                                 (o.compress ? std::to_string(o.min_size) + ' ' +
                                                   std::to_string(o.min_saving) +
                                                   (have_brotli ? " br" : "")
                                             : "");
            // The own name of a file compiled on its own, as the step that
            // writes the headers makes it; its metadata's, of both.
            std::string d = "d" + std::to_string(i), digest = e.digest,
                        o_d = own_name(name + "_" + e.id, shape(digest, false, o.attrs)),
                        o_m = own_name(name + "_" + e.id + "_meta", o_d + '\n' + served);
            what += (e.id.empty() ? digest + '\n' + served + (kept ? "\n" : " only\n")
                                  : o_d + '\n' + o_m) + '\n';
            if (!e.id.empty()) {
                d = n + "_" + e.id;
                if (fprintf(f, "extern const unsigned char %s[] EMBEDSRC_AS(\"%s\");\n",
                            d.c_str(), o_d.c_str()) < 0)
                    return false;
            } else if (kept && !write_array(f, "static const unsigned char " + d + "[]" + attrs(o),
                                            bytes)) {
                return false;
            }
            // A file compiled on its own has its metadata compiled with it,
            // so that a change to its bytes leaves the index as it was.
            std::string mi = "m" + std::to_string(i), x = std::to_string(i);
            bool done;
            if (e.id.empty()) {
                done = write_meta(f, "static ", mi, "z" + x, "b" + x, e.name, mk, o);
            } else {
                mi = d + "_meta";
                done = fprintf(f, "extern const struct embedsrc_meta %s EMBEDSRC_AS(\"%s\");\n",
                               mi.c_str(), o_m.c_str()) > 0 &&
                       replace_meta(source.parent_path() / (name + "_" + e.id + ".meta.inc"),
                                    mi, o_m, e.name, mk, o);
            }
            if (!done)
                return false;
            index += "    {" + literal(e.name) + ", " + (kept ? d : "0") + ", " +
                     std::to_string(bytes.size()) + "},\n";
            meta += "    &" + mi + ",\n";
        }
        std::string count = std::to_string(files.size()),
                    all = std::to_string(files.size() + 1);
        own = own_name(name, what);
        std::vector<alias> names = {
            {"const struct embedsrc_file embedsrc_c_files[" + all + "]", n + "_files", own + "_files"},
            {"const struct embedsrc_meta *const embedsrc_c_meta[" + all + "]", n + "_meta",
             own + "_meta"},
            {"const size_t embedsrc_c_count", n + "_count", own + "_count"},
            {"const size_t embedsrc_c_fallback", n + "_fallback", own + "_fallback"},
            {"const struct embedsrc_file *embedsrc_c_find(const char *name)", n + "_find",
             own + "_find"}};
        return fprintf(f,
                       "const struct embedsrc_file %s_files[] = {\n%s    {0, 0, 0}\n};\n"
                       "const struct embedsrc_meta *const %s_meta[] = {\n%s    0\n};\n"
                       "const size_t %s_count = %s;\n"
                       "const size_t %s_fallback = %zu;\n\n"
                       "const struct embedsrc_file *%s_find(const char *name)\n"
                       "{\n"
                       "    size_t lo = 0, hi = %s;\n"
                       "    while (lo < hi) {\n"
                       "        size_t mid = lo + (hi - lo) / 2;\n"
                       "        int c = strcmp(name, %s_files[mid].name);\n"
                       "        if (c == 0)\n"
                       "            return &%s_files[mid];\n"
                       "        if (c < 0)\n"
                       "            hi = mid;\n"
                       "        else\n"
                       "            lo = mid + 1;\n"
                       "    }\n"
                       "    return 0;\n"
                       "}\n"
                       "%s"
                       "#ifdef __cplusplus\n}\n#endif\n",
                       n.c_str(), index.c_str(), n.c_str(), meta.c_str(), n.c_str(),
                       count.c_str(), n.c_str(), fallback, n.c_str(), count.c_str(), n.c_str(),
                       n.c_str(), aliases(names).c_str()) > 0;
    });
    if (ok && o.compress)
        prune(cache);
    fs::path inc = header.parent_path();
    if (inc.filename() != "embedsrc")
        inc /= "embedsrc";
    ok = ok && update(header, bundle_header(name, object, ns, own)) && shared(inc);
    // The manifest last: a run that failed before it is done again.
    return ok && (o.files.empty() ? update(stamp, manifest(head, files)) : true) &&
                   depfile(o.depfile, read)
               ? 0
               : 1;
}

// The command lines, for --help and a wrong one.
const char usage[] =
    "usage: embedsrc-gen headers <list> <source-folder>\n"
    "       embedsrc-gen check <variable> <input>\n"
    "       embedsrc-gen keep <made> <output> [<stamp>]\n"
    "       embedsrc-gen embed <variable> <input> <source> <header> [options]\n"
    "       embedsrc-gen incbin <variable> <input> <source> [options]\n"
    "       embedsrc-gen bundle <name> <folder> <source> <header> [options]\n"
    "       embedsrc-gen shared <folder>\n"
    "       embedsrc-gen --help | --version\n";

// --help: what embedsrc-gen(1) says, in short.
const char help[] =
    "\n"
    "Writes the headers and sources that embedsrc's CMake, Meson and make\n"
    "recipes compile, each only when its text changes.\n"
    "\n"
    "  headers  the header of each embedding that the list names, into\n"
    "           include/embedsrc/ (CMake's step)\n"
    "  check    fails unless <input> is a regular file, which can be read to its end\n"
    "  keep     <made> takes <output>'s name unless <output> holds its bytes, when\n"
    "           it is removed; then <stamp> is written (CMake's step)\n"
    "  embed    <input> as v_mpg_<variable>: its data to <source>, its header,\n"
    "           with the size and the C++ object, to <header>\n"
    "  incbin   <input> as v_mpg_<variable>: assembler that takes its bytes with\n"
    "           .incbin, to <source> (CMake's step; the header is embed's)\n"
    "  bundle   the files under <folder>: the index, each file's type, tag,\n"
    "           copies, Cache-Control and data to <source>, its header to\n"
    "           <header>, and the shared headers beside it\n"
    "  shared   the shared headers alone, into <folder>: embedsrc/bundle.h, the\n"
    "           responder embedsrc/http.h, and the adapters httplib.h,\n"
    "           microhttpd.h and inflate.h\n"
    "\n"
    "Options of embed, incbin and bundle:\n"
    "  --namespace <ns>        the C++ object's namespace, instead of embedsrc; the C\n"
    "                          names and the header are then those of <ns>_<variable>\n"
    "  --id <id>               accepted and ignored: the own names are made of the\n"
    "                          bytes\n"
    "  --runtime               the size defined beside the data, not in the header\n"
    "  --incbin                for embed, the data as incbin writes it, to a .S\n"
    "  --align <n>             the arrays' alignment\n"
    "  --section <name>        the arrays' section\n"
    "  --glob <pattern>        the files of a bundle to keep (again for more)\n"
    "  --exclude <pattern>     the files and folders of a bundle to leave out\n"
    "  --prefix <text>         put before every name of a bundle\n"
    "  --files <list>          the files of a bundle, one \"<id> <name>\" a line, each\n"
    "                          compiled on its own, instead of reading the folder\n"
    "  --compress              a gzip and a brotli copy of each file, each where it\n"
    "                          pays:\n"
    "  --min-size <bytes>        a file of this size or more (1024)\n"
    "  --min-saving <percent>    whose copy saves this much of it (10)\n"
    "  --compressed-only       each file that has a gzip copy kept as its copies alone\n"
    "  --immutable <pattern>   the files of a bundle cached for a year (again for more)\n"
    "  --fallback <entry>      the entry that answers for names the bundle lacks\n"
    "  --type <ext>=<type>     the content type of files whose names end in .<ext>\n"
    "  --depfile <file>        a make rule: <file> depends on the files and folders\n"
    "                          read, written at every run, for make to include\n"
    "\n"
    "Exit status: 0 when every output is up to date, 1 on a failure, with one\n"
    "line on standard error, 2 for a wrong command line. See embedsrc-gen(1).\n";

} // namespace

int gen(int argc, char **argv)
{
    std::string cmd = argc > 1 ? argv[1] : "";
    if (cmd == "headers" && argc == 4)
        return headers(argv[2], fs::u8path(argv[3]));
    if (cmd == "check" && argc == 4)
        return check(argv[2], fs::u8path(argv[3]));
    if (cmd == "keep" && (argc == 4 || argc == 5))
        return keep(fs::u8path(argv[2]), fs::u8path(argv[3]), argc == 5 ? argv[4] : nullptr);
    if (cmd == "embed" && argc >= 6)
        return embed(argc, argv);
    if (cmd == "incbin" && argc >= 5)
        return assemble(argc, argv);
    if (cmd == "bundle" && argc >= 6)
        return bundle(argc, argv);
    if (cmd == "shared" && argc == 3)
        return shared(fs::u8path(argv[2])) ? 0 : 1;
    // What a user asks for goes to standard output; a mistake's usage to
    // standard error.
    if ((cmd == "--help" || cmd == "--version") && argc == 2) {
        bool ok = cmd == "--help" ? fputs(usage, stdout) >= 0 && fputs(help, stdout) >= 0
                                  : fputs("embedsrc-gen " EMBEDSRC_VERSION "\n", stdout) >= 0;
        return fflush(stdout) == 0 && ok ? 0 : fail("cannot write the standard output");
    }
    fputs(usage, stderr);
    return 2;
}

int main(int argc, char **argv)
{
    try {
        return gen(argc, argv);
    } catch (const std::exception &e) {
        return fail(e.what());
    }
}
