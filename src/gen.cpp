#include "gen.h"

#include "cxx.h"
#include "emit.h"
#include "meta.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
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
    std::string id;       // --id: what makes the own names apart, or empty
    bool runtime = false; // --runtime: the size defined beside the data
    std::string attrs;    // from --align and --section
    std::vector<std::string> globs, excludes, types;
    std::string prefix;
    std::string files; // --files: the names, as the caller found them
    std::string depfile; // --depfile: a make rule of what the run read
    bool compress = false;
    size_t min_size = 1024;
    unsigned min_saving = 10;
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
    // Inside embedsrc these would hide the namespace or the C structs of
    // bundle.h from the headers of bundles.
    bool own = name == "bundle" || name == "embedsrc_file" || name == "embedsrc_meta";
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
    if (asked == "embedsrc::bundle" || asked.compare(0, 18, "embedsrc::bundle::") == 0)
        return fail("namespace " + asked + " for v_mpg_" + name + " is embedsrc's own"), false;
    ns = asked;
    return true;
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

// The own name of the embedding of C name c: embedsrc_<id>_<c>. Without an
// id, as Meson runs us, it is 12 hex digits of the SHA-256 of the C name
// and the input as given, a line feed between them, so that the name is
// the same on every machine and build folder.
std::string own_name(const std::string &id, const std::string &c, const std::string &input)
{
    if (!id.empty())
        return "embedsrc_" + id + "_" + c;
    std::string s = c + "\n" + input;
    unsigned char d[32];
    sha256(reinterpret_cast<const unsigned char *>(s.data()), s.size(), d);
    char hex[13];
    for (int i = 0; i < 6; i++)
        snprintf(hex + 2 * i, 3, "%02x", d[i]);
    return "embedsrc_" + std::string(hex) + "_" + c;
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

// The header of one embedding, C name v, own name own. With runtime the
// size is a constant defined beside the data, and the text is the same
// whatever the size; otherwise the size is a constant here, and the text
// changes only with it. ns is the namespace of the C++ object named
// object, or empty for none.
std::string header_text(const std::string &v, const std::string &object, unsigned long long size,
                        const std::string &ns, bool runtime, const std::string &own)
{
    std::string t = "/* v_mpg_" + v + ", made by embedsrc. */\n";
    t += "#ifndef EMBEDSRC_" + v + "_H\n#define EMBEDSRC_" + v + "_H\n";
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
        } else if (w == "--compress") {
#ifndef EMBEDSRC_ZLIB
            return fail("this embedsrc-gen was built without zlib, which compressing needs"),
                   false;
#endif
            o.compress = true;
        } else if (w == "--namespace" || w == "--prefix" || w == "--files" || w == "--depfile") {
            if (!value(w == "--namespace" ? o.ns
                       : w == "--prefix"  ? o.prefix
                       : w == "--files"   ? o.files
                                          : o.depfile))
                return false;
        } else if (w == "--id") {
            if (!value(o.id))
                return false;
            if (!identifier("x" + o.id))
                return fail("--id \"" + o.id + "\" is not letters, digits and underscores"),
                       false;
        } else if (w == "--glob" || w == "--exclude" || w == "--type" || w == "--align" ||
                   w == "--section" || w == "--min-size" || w == "--min-saving") {
            if (!value(v))
                return false;
            if (w == "--glob")
                o.globs.push_back(v);
            else if (w == "--exclude")
                o.excludes.push_back(v);
            else if (w == "--type" && !type_override_valid(v))
                return fail("--type \"" + v + "\" is not <extension>=<content type>"), false;
            else if (w == "--type")
                o.types.push_back(v);
            else if (w == "--align")
                a.push_back("aligned(" + v + ")");
            else if (w == "--section")
                a.push_back("section(\"" + v + "\")");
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
// id of its own name, and the input relative to the source folder,
// separated by tabs (the input last, so that it may hold tabs), and a line
// feed in it written "\\n". Beside each header of a link,
// <variable>.target says where it leads.
int headers(const char *list, const fs::path &source)
{
    std::string text;
    if (!slurp(list, text))
        return fail(std::string("cannot read ") + list);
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
        std::string id = line.substr(t[2] + 1, t[3] - t[2] - 1);
        // The C++ object's name is the C name without its namespace's.
        std::string object = v;
        if (asked != "-" && !asked.empty())
            object.erase(0, c_name("", asked).size());
        fs::path input = source / fs::u8path(line.substr(t[3] + 1));
        if (!readable(v, input))
            return 1;
        std::string ns;
        std::error_code ec;
        unsigned long long size = fs::file_size(input, ec);
        if (ec)
            return fail("cannot read \"" + input.string() + "\"");
        if ((asked != "-" && !cxx_namespace(object, asked, ns)) ||
            !update("include/embedsrc/" + v + ".h",
                    header_text(v, object, size, ns, runtime, own_name(id, v, ""))))
            return 1;
        // make and Ninja see a symbolic link by its file's time, so a link
        // pointed at an older file would change nothing: where it leads is
        // kept in a stamp that the embedding waits for.
        if (fs::is_symlink(input) &&
            !update(v + ".target", fs::canonical(input)
                                       .lexically_relative(fs::canonical(source))
                                       .generic_u8string()))
            return 1;
    }
    return 0;
}

// embedsrc-gen check <variable> <input>: before the tool reads an input,
// that it can be read to its end: a FIFO would hang the build.
int check(const std::string &v, const fs::path &input)
{
    return readable(v, input) ? 0 : 1;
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
    if (!parse(argc, argv, 6, o) || !cxx_namespace(object, o.ns, ns))
        return 1;
    std::string v = c_name(object, o.ns), own = own_name(o.id, v, argv[3]);
    if (v == "bundle" || v == "BUNDLE")
        return fail("\"" + v + "\" is the name of the header every bundle includes, or of its "
                    "guard: choose another name");
    std::string bytes;
    if (!readable(v, input))
        return 1;
    if (!slurp(input, bytes))
        return fail("cannot read \"" + input.string() + "\"");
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
        out.push_back({name, "", p});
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
        out.push_back({name, line.substr(0, sp), p});
    }
    return true;
}

// What the manifest of a folder read at every build holds: the options
// and, for each file, what a change to it changes; no path of the
// machine's. A bundle whose manifest is the same is up to date.
std::string manifest(int argc, char **argv, const std::vector<entry> &files)
{
    // What a file's size and time say of it; this program is one of the
    // files, as a new one writes other text.
    auto stamp = [](const fs::path &p) {
        std::error_code ec;
        auto size = fs::file_size(p, ec);
        auto time = fs::last_write_time(p, ec).time_since_epoch().count();
        return std::to_string(size) + ' ' + std::to_string(time) + '\n';
    };
    std::string m = stamp(fs::u8path(argv[0]));
    for (int i = 6; i < argc; i++)
        m += std::string(argv[i]) + '\n';
    for (const entry &e : files)
        m += e.name + '\0' + stamp(e.path);
    return m;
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
    t += "/* The type, tag and gzip copy of each entry, in the same order. */\n";
    t += "extern const struct embedsrc_meta *const " + n + "_meta[] EMBEDSRC_AS(\"" + own +
         "_meta\");\n";
    t += "extern const size_t " + n + "_count EMBEDSRC_AS(\"" + own + "_count\");\n";
    t += "/* The entry of that name, or a null pointer. */\n";
    t += "const struct embedsrc_file *" + n + "_find(const char *name) EMBEDSRC_AS(\"" + own +
         "_find\");\n";
    t += "#if defined(__GNUC__) && defined(__ELF__)\n#pragma GCC visibility pop\n#endif\n"
         "#ifdef __cplusplus\n}\n#endif\n";
    if (!ns.empty())
        t += cxx_bundle(name, object, ns);
    return t + "#endif\n";
}

// Writes the metadata of a file, as m, to f: its type, its tag, and a
// gzip copy as z where one pays. storage is "static " or "" for a
// definition that the index reaches from another file.
bool write_meta(FILE *f, const std::string &storage, const std::string &m, const std::string &z,
                const std::string &name, const std::string &bytes, const options &o)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    std::string zipped, zip = "0";
    if (o.compress) {
        if (!gzip(p, bytes.size(), zipped))
            return fail("cannot compress " + name), false;
        if (pays(bytes.size(), zipped.size(), o.min_size, o.min_saving)) {
            zip = z;
            if (!write_array(f, "static const unsigned char " + z + "[]", zipped))
                return false;
        } else {
            zipped.clear();
        }
    }
    // No brotli copy, and the default Cache-Control.
    return fprintf(f, "%sconst struct embedsrc_meta %s = {%s, %s, %s, %zu, 0, 0, 0};\n",
                   storage.c_str(), m.c_str(), literal(content_type(name, o.types)).c_str(),
                   literal(etag(p, bytes.size())).c_str(), zip.c_str(), zipped.size()) > 0;
}

// The metadata of a file compiled on its own, as m under the own name own,
// in a file that its data source includes.
bool replace_meta(const fs::path &path, const std::string &m, const std::string &own,
                  const std::string &name, const std::string &bytes, const options &o)
{
    return replace(path, [&](FILE *f) {
        return fprintf(f, "/* The type, tag and gzip copy of %s, made by embedsrc. */\n%s"
                          "#include \"embedsrc/bundle.h\"\n"
                          "#ifdef __cplusplus\nextern \"C\" {\n#endif\n%s"
                          "extern const struct embedsrc_meta %s EMBEDSRC_AS(\"%s\");\n",
                       m.c_str(), source_head, as_macro, m.c_str(), own.c_str()) > 0 &&
               write_meta(f, "", m, m + "_gzip", name, bytes, o) &&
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
    if (!parse(argc, argv, 6, o) || !cxx_namespace(object, o.ns, ns))
        return 1;
    // The C names, as for embed; the files' own names are the bundle's
    // with their ids.
    std::string name = c_name(object, o.ns), own = own_name(o.id, name, argv[3]);
    if (!identifier("x" + name) || name == "bundle" || name == "BUNDLE")
        return fail("bundle " + name + ": the name must be letters, digits and underscores, "
                    "and not that of the header every bundle includes or its guard");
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

    // The build runs this for a folder it makes at every build, and for
    // listed files only when one changed.
    fs::path stamp = source;
    stamp += ".manifest";
    std::string m, old;
    std::error_code ec;
    if (o.files.empty()) {
        m = manifest(argc, argv, files);
        if (slurp(stamp, old) && old == m && fs::exists(source, ec) && fs::exists(header, ec))
            return depfile(o.depfile, read) ? 0 : 1;
    }

    fs::path inc = header.parent_path();
    if (inc.filename() != "embedsrc")
        inc /= "embedsrc";
    if (!update(header, bundle_header(name, object, ns, own)) || !shared(inc))
        return 1;

    std::string n = "v_mpg_" + name, index, meta, bytes;
    std::string path = spelling(source, header);
    bool ok = replace(source, [&](FILE *f) {
        if (fprintf(f, "/* Bundle %s, made by embedsrc. */\n%s#define EMBEDSRC_NO_CXX\n"
                       "#include \"%s\"\n#include <string.h>\n"
                       "#ifdef __cplusplus\nextern \"C\" {\n#endif\n",
                    name.c_str(), source_head, path.c_str()) < 0)
            return false;
        for (size_t i = 0; i < files.size(); i++) {
            const entry &e = files[i];
            if (!slurp(e.path, bytes))
                return fail("bundle " + name + ": cannot read \"" + e.path.string() + "\""), false;
            std::string d = "d" + std::to_string(i), o_d = own + "_" + e.id;
            if (!e.id.empty()) {
                d = n + "_" + e.id;
                if (fprintf(f, "extern const unsigned char %s[] EMBEDSRC_AS(\"%s\");\n",
                            d.c_str(), o_d.c_str()) < 0)
                    return false;
            } else if (!write_array(f, "static const unsigned char " + d + "[]" + attrs(o),
                                    bytes)) {
                return false;
            }
            // A file compiled on its own has its metadata compiled with it,
            // so that a change to its bytes leaves the index as it was.
            std::string mi = "m" + std::to_string(i);
            bool done;
            if (e.id.empty()) {
                done = write_meta(f, "static ", mi, "z" + std::to_string(i), e.name, bytes, o);
            } else {
                mi = d + "_meta";
                done = fprintf(f, "extern const struct embedsrc_meta %s EMBEDSRC_AS(\"%s_meta\");\n",
                               mi.c_str(), o_d.c_str()) > 0 &&
                       replace_meta(source.parent_path() / (name + "_" + e.id + ".meta.inc"),
                                    mi, o_d + "_meta", e.name, bytes, o);
            }
            if (!done)
                return false;
            index += "    {" + literal(e.name) + ", " + d + ", " + std::to_string(bytes.size()) +
                     "},\n";
            meta += "    &" + mi + ",\n";
        }
        std::string count = std::to_string(files.size()),
                    all = std::to_string(files.size() + 1);
        std::vector<alias> names = {
            {"const struct embedsrc_file embedsrc_c_files[" + all + "]", n + "_files", own + "_files"},
            {"const struct embedsrc_meta *const embedsrc_c_meta[" + all + "]", n + "_meta",
             own + "_meta"},
            {"const size_t embedsrc_c_count", n + "_count", own + "_count"},
            {"const struct embedsrc_file *embedsrc_c_find(const char *name)", n + "_find",
             own + "_find"}};
        return fprintf(f,
                       "const struct embedsrc_file %s_files[] = {\n%s    {0, 0, 0}\n};\n"
                       "const struct embedsrc_meta *const %s_meta[] = {\n%s    0\n};\n"
                       "const size_t %s_count = %s;\n\n"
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
                       count.c_str(), n.c_str(), count.c_str(), n.c_str(), n.c_str(),
                       aliases(names).c_str()) > 0;
    });
    // The manifest last: a run that failed before it is done again.
    return ok && (o.files.empty() ? update(stamp, m) : true) && depfile(o.depfile, read) ? 0 : 1;
}

// The command lines, for --help and a wrong one.
const char usage[] =
    "usage: embedsrc-gen headers <list> <source-folder>\n"
    "       embedsrc-gen check <variable> <input>\n"
    "       embedsrc-gen embed <variable> <input> <source> <header> [options]\n"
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
    "  embed    <input> as v_mpg_<variable>: its data to <source>, its header,\n"
    "           with the size and the C++ object, to <header>\n"
    "  bundle   the files under <folder>: the index, each file's type, tag, gzip\n"
    "           copy and data to <source>, its header to <header>, and the\n"
    "           shared headers beside it\n"
    "  shared   the shared headers alone, into <folder>: embedsrc/bundle.h, the\n"
    "           responder embedsrc/http.h, and the adapters httplib.h,\n"
    "           microhttpd.h and inflate.h\n"
    "\n"
    "Options of embed and bundle:\n"
    "  --namespace <ns>        the C++ object's namespace, instead of embedsrc; the C\n"
    "                          names and the header are then those of <ns>_<variable>\n"
    "  --id <id>               the own names embedsrc_<id>_<name>, which tell this\n"
    "                          embedding from every other in a link\n"
    "  --runtime               the size defined beside the data, not in the header\n"
    "  --align <n>             the arrays' alignment\n"
    "  --section <name>        the arrays' section\n"
    "  --glob <pattern>        the files of a bundle to keep (again for more)\n"
    "  --exclude <pattern>     the files and folders of a bundle to leave out\n"
    "  --prefix <text>         put before every name of a bundle\n"
    "  --files <list>          the files of a bundle, one \"<id> <name>\" a line, each\n"
    "                          compiled on its own, instead of reading the folder\n"
    "  --compress              a gzip copy of each file where it pays:\n"
    "  --min-size <bytes>        a file of this size or more (1024)\n"
    "  --min-saving <percent>    whose copy saves this much of it (10)\n"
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
    if (cmd == "embed" && argc >= 6)
        return embed(argc, argv);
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
