/* The responder for bundles, made by embedsrc: the response to a request
   for an entry of a bundle, for any server to send. C99 and C++17: the
   rules live once, in the C functions, and the C++ class wraps them. It
   reads nothing but the bundle, allocates nothing, does no I/O and keeps
   no state.

   What it answers:
   - 200 with the entry, or its brotli or gzip copy, whichever the
     request's Accept-Encoding takes most gladly (brotli first, then gzip,
     then no coding, at equal weights); each copy has an ETag of its own,
     the entry's with -br or -gzip inside the quotes;
   - 206 with one range of bytes of that representation for a GET whose
     Range names one that can be met, unless If-Range names another tag;
     416 with Content-Range: bytes * and /size when no range can be met;
     200 with the whole for several ranges, a Range that does not parse,
     another unit than bytes, or HEAD, for which no range is defined;
   - 304 when If-None-Match holds the ETag that 200 would send, or *;
   - 400 for a path that does not start with /, or holds a NUL or a . or
     .. segment; 404 for a name that is not in the bundle, or outside the
     prefix the bundle is served under;
   - 405 for a method other than GET and HEAD.
   A path that ends in / is the folder's index.html, and / the top's. A
   name that is not in the bundle, whose last segment has no ., of a
   request whose Accept takes text/html (or that has none) gets the
   bundle's FALLBACK entry with 200, if it has one. HEAD gets GET's header
   fields and no body. 200 and 206 send Accept-Ranges: bytes, and 200, 206
   and 304 the entry's Cache-Control ("no-cache" by default); 304 sends no
   Content-Length.

   Lifetimes: the response keeps no view of the request. Its header names
   and values are C strings (each ends in a zero) that point into the
   bundle, into static text or into the response itself: those of a
   response are valid while it lives where it is, and a copy (by
   assignment, in C and C++) has its own. Its body points into the bundle
   or into static text, and stays valid for as long as the program runs. */
#ifndef EMBEDSRC_HTTP_H
#define EMBEDSRC_HTTP_H
#include "embedsrc/bundle.h"
#include <stddef.h>

#ifdef __cplusplus
#define EMBEDSRC_CAST_(t, x) static_cast<t>(x)
#define EMBEDSRC_BYTES_(p) reinterpret_cast<const unsigned char *>(p)
#define EMBEDSRC_NULL_ nullptr
#else
#define EMBEDSRC_CAST_(t, x) ((t)(x))
#define EMBEDSRC_BYTES_(p) ((const unsigned char *)(p))
#define EMBEDSRC_NULL_ 0
#endif

/* Bytes of text, not necessarily followed by a zero; an absent header is
   empty (size 0, data null or not). */
struct embedsrc_text {
    const char *data;
    size_t size;
};

/* The request's fields as the server has them. The path is
   percent-decoded and without its query, such as "/img/logo.png". */
struct embedsrc_http_request {
    struct embedsrc_text method, path, if_none_match, accept_encoding, range, if_range, accept;
};

/* How to serve: the path prefix the bundle sits under ("/ui" or "/ui/"
   serves img/logo.png at /ui/img/logo.png; empty for the top), and
   header names in lower case (HTTP/2, HTTP/3, libwebsockets) when lower
   is not 0. */
struct embedsrc_http_options {
    struct embedsrc_text prefix;
    int lower;
};

/* One header field: name and value, each ending in a zero. */
struct embedsrc_http_field {
    const char *name;
    size_t name_size;
    const char *value;
    size_t value_size;
};

/* The codings of the representation sent. */
enum { EMBEDSRC_IDENTITY, EMBEDSRC_GZIP, EMBEDSRC_BR };

/* A response. Read status, length, body, body_size, inflate, file, meta
   and coding; the header fields through embedsrc_http_count and
   embedsrc_http_at. The members that end in _ are the responder's. */
struct embedsrc_http_response {
    int status;
    /* Content-Length as a number: the bytes GET sends, for HEAD too; 0
       for 304, which sends no Content-Length. */
    size_t length;
    /* The bytes to send after the header fields: a slice of the bundle
       or the reason of an error; none (null, 0) for HEAD and 304. */
    const unsigned char *body;
    size_t body_size;
    /* Not 0 when the body is of a file stored compressed only, as no
       coding: body is then null, and the body_size bytes to send start
       offset bytes into the inflated gzip copy, meta->gzip (for
       instance with embedsrc/inflate.h). */
    int inflate;
    size_t offset;
    /* The entry sent, or null for an error; and its coding. */
    const struct embedsrc_file *file;
    const struct embedsrc_meta *meta;
    int coding;

    size_t count_, used_;
    struct {
        int name;
        const char *value; /* null: at own_ + at */
        size_t at, size;
    } fields_[8];
    int lower_;
    char own_[256];
};

/* The reason phrase of a status the responder gives, such as "Not Found". */
static inline const char *embedsrc_http_reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 206:
        return "Partial Content";
    case 304:
        return "Not Modified";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 416:
        return "Range Not Satisfiable";
    default:
        return "Method Not Allowed";
    }
}

/* An embedsrc_text of a C string, or empty for a null pointer. */
static inline struct embedsrc_text embedsrc_text_of(const char *s)
{
    struct embedsrc_text t;
    t.data = s;
    t.size = 0;
    while (s && s[t.size] != '\0')
        t.size++;
    return t;
}

enum {
    EMBEDSRC_CONTENT_TYPE_,
    EMBEDSRC_CONTENT_LENGTH_,
    EMBEDSRC_CONTENT_ENCODING_,
    EMBEDSRC_CONTENT_RANGE_,
    EMBEDSRC_ACCEPT_RANGES_,
    EMBEDSRC_ETAG_,
    EMBEDSRC_VARY_,
    EMBEDSRC_CACHE_CONTROL_,
    EMBEDSRC_ALLOW_
};

static inline const char *embedsrc_http_name_(int name, int lower)
{
    switch (name) {
    case EMBEDSRC_CONTENT_TYPE_:
        return lower ? "content-type" : "Content-Type";
    case EMBEDSRC_CONTENT_LENGTH_:
        return lower ? "content-length" : "Content-Length";
    case EMBEDSRC_CONTENT_ENCODING_:
        return lower ? "content-encoding" : "Content-Encoding";
    case EMBEDSRC_CONTENT_RANGE_:
        return lower ? "content-range" : "Content-Range";
    case EMBEDSRC_ACCEPT_RANGES_:
        return lower ? "accept-ranges" : "Accept-Ranges";
    case EMBEDSRC_ETAG_:
        return lower ? "etag" : "ETag";
    case EMBEDSRC_VARY_:
        return lower ? "vary" : "Vary";
    case EMBEDSRC_CACHE_CONTROL_:
        return lower ? "cache-control" : "Cache-Control";
    default:
        return lower ? "allow" : "Allow";
    }
}

static inline size_t embedsrc_len_(const char *s)
{
    size_t n = 0;
    while (s[n] != '\0')
        n++;
    return n;
}

/* The number of header fields, and the i-th of them, in the order to send
   them. */
static inline size_t embedsrc_http_count(const struct embedsrc_http_response *r)
{
    return r->count_;
}

static inline struct embedsrc_http_field embedsrc_http_at(const struct embedsrc_http_response *r,
                                                         size_t i)
{
    struct embedsrc_http_field f;
    f.name = embedsrc_http_name_(r->fields_[i].name, r->lower_);
    f.name_size = embedsrc_len_(f.name);
    f.value = r->fields_[i].value ? r->fields_[i].value : r->own_ + r->fields_[i].at;
    f.value_size = r->fields_[i].size;
    return f;
}

static inline char embedsrc_lower_(char c)
{
    return c >= 'A' && c <= 'Z' ? EMBEDSRC_CAST_(char, c - 'A' + 'a') : c;
}

/* a[0 .. n) and the C string b equal, ASCII letters in any case. */
static inline int embedsrc_same_(const char *a, size_t n, const char *b)
{
    size_t i;
    for (i = 0; i < n; i++) {
        if (b[i] == '\0' || embedsrc_lower_(a[i]) != embedsrc_lower_(b[i]))
            return 0;
    }
    return b[n] == '\0';
}

/* The value of the header field of that name, in any case, or "". */
static inline const char *embedsrc_http_header(const struct embedsrc_http_response *r,
                                               const char *name, size_t n)
{
    size_t i;
    for (i = 0; i < r->count_; i++) {
        struct embedsrc_http_field f = embedsrc_http_at(r, i);
        if (embedsrc_same_(name, n, f.name))
            return f.value;
    }
    return "";
}

static inline void embedsrc_add_(struct embedsrc_http_response *r, int name, const char *value)
{
    r->fields_[r->count_].name = name;
    r->fields_[r->count_].value = value;
    r->fields_[r->count_].at = 0;
    r->fields_[r->count_].size = embedsrc_len_(value);
    r->count_++;
}

/* Starts a value of the response's own, which embedsrc_put_ extends and
   embedsrc_own_ adds as a field. */
static inline void embedsrc_put_(struct embedsrc_http_response *r, const char *s, size_t n)
{
    size_t i;
    for (i = 0; i < n; i++)
        r->own_[r->used_++] = s[i];
}

static inline void embedsrc_number_(struct embedsrc_http_response *r, size_t n)
{
    char digits[24];
    size_t k = sizeof digits;
    do {
        digits[--k] = EMBEDSRC_CAST_(char, '0' + n % 10);
        n /= 10;
    } while (n != 0);
    embedsrc_put_(r, digits + k, sizeof digits - k);
}

/* A field whose value is the n bytes of the response's own text at at. */
static inline void embedsrc_ref_(struct embedsrc_http_response *r, int name, size_t at, size_t n)
{
    r->fields_[r->count_].name = name;
    r->fields_[r->count_].value = EMBEDSRC_NULL_;
    r->fields_[r->count_].at = at;
    r->fields_[r->count_].size = n;
    r->count_++;
}

/* A field whose value is the text put since at, which it ends. */
static inline void embedsrc_own_(struct embedsrc_http_response *r, int name, size_t at)
{
    embedsrc_ref_(r, name, at, r->used_ - at);
    r->own_[r->used_++] = '\0';
}

static inline void embedsrc_length_(struct embedsrc_http_response *r, size_t n)
{
    size_t at = r->used_;
    r->length = n;
    embedsrc_number_(r, n);
    embedsrc_own_(r, EMBEDSRC_CONTENT_LENGTH_, at);
}

static inline void embedsrc_error_(struct embedsrc_http_response *r, int status, const char *text,
                                   int head)
{
    size_t n = embedsrc_len_(text);
    r->status = status;
    embedsrc_add_(r, EMBEDSRC_CONTENT_TYPE_, "text/plain; charset=utf-8");
    embedsrc_length_(r, n);
    if (!head) {
        r->body = EMBEDSRC_BYTES_(text);
        r->body_size = n;
    }
}

static inline int embedsrc_ows_(char c)
{
    return c == ' ' || c == '\t';
}

static inline struct embedsrc_text embedsrc_trim_(struct embedsrc_text s)
{
    while (s.size > 0 && embedsrc_ows_(s.data[0])) {
        s.data++;
        s.size--;
    }
    while (s.size > 0 && embedsrc_ows_(s.data[s.size - 1]))
        s.size--;
    return s;
}

/* The part of *s up to the first c, which is taken off *s with the c. */
static inline struct embedsrc_text embedsrc_cut_(struct embedsrc_text *s, char c)
{
    struct embedsrc_text item = *s;
    size_t i = 0;
    while (i < s->size && s->data[i] != c)
        i++;
    item.size = i;
    s->data += i < s->size ? i + 1 : i;
    s->size -= i < s->size ? i + 1 : i;
    return item;
}

static inline int embedsrc_is_(struct embedsrc_text s, const char *b)
{
    return embedsrc_same_(s.data, s.size, b);
}

/* s and the C string b equal, byte for byte. */
static inline int embedsrc_eq_(struct embedsrc_text s, const char *b)
{
    size_t i;
    for (i = 0; i < s.size; i++) {
        if (b[i] == '\0' || s.data[i] != b[i])
            return 0;
    }
    return b[s.size] == '\0';
}

/* a weight "q=" and a q-value, into *q in thousandths. */
static inline int embedsrc_weight_(struct embedsrc_text s, int *q)
{
    size_t i;
    int v, scale;
    s = embedsrc_trim_(s);
    if (s.size < 3 || (s.data[0] != 'q' && s.data[0] != 'Q') || s.data[1] != '=')
        return 0;
    s.data += 2;
    s.size -= 2;
    if ((s.data[0] != '0' && s.data[0] != '1') || (s.size > 1 && s.data[1] != '.') || s.size > 5)
        return 0;
    v = (s.data[0] - '0') * 1000;
    for (i = 2, scale = 100; i < s.size; i++, scale /= 10) {
        if (s.data[i] < '0' || s.data[i] > '9')
            return 0;
        v += (s.data[i] - '0') * scale;
    }
    if (v > 1000)
        return 0;
    *q = v;
    return 1;
}

/* The coding to send, among those stored, by Accept-Encoding: brotli
   then gzip then none at equal weights. An element that does not parse
   counts for nothing; * stands for the codings not named, no coding too,
   which is taken at 1 when neither names it. No coding is sent when the
   request refuses every one. */
static inline int embedsrc_coding_(struct embedsrc_text accept, int has_br, int has_gzip)
{
    int br = -1, gzip = -1, identity = -1, any = -1;
    while (accept.size > 0) {
        struct embedsrc_text item = embedsrc_cut_(&accept, ','), weight = item;
        struct embedsrc_text coding = embedsrc_cut_(&weight, ';');
        int q = 1000;
        /* A coding takes one parameter, its weight. */
        if (coding.size < item.size && !embedsrc_weight_(weight, &q))
            continue;
        coding = embedsrc_trim_(coding);
        if (embedsrc_is_(coding, "br"))
            br = q;
        else if (embedsrc_is_(coding, "gzip") || embedsrc_is_(coding, "x-gzip"))
            gzip = q;
        else if (embedsrc_is_(coding, "identity"))
            identity = q;
        else if (coding.size == 1 && coding.data[0] == '*')
            any = q;
    }
    if (br < 0)
        br = any < 0 ? 0 : any;
    if (gzip < 0)
        gzip = any < 0 ? 0 : any;
    if (identity < 0)
        identity = any < 0 ? 1000 : any;
    if (!has_gzip)
        gzip = 0;
    if (has_br && br > 0 && br >= gzip && br >= identity)
        return EMBEDSRC_BR;
    if (gzip > 0 && gzip >= identity)
        return EMBEDSRC_GZIP;
    return EMBEDSRC_IDENTITY;
}

/* Whether Accept takes text/html: by the weight of its most specific
   range that covers text/html, and yes when it is empty. */
static inline int embedsrc_takes_html_(struct embedsrc_text accept)
{
    int best = 0, q_best = 0;
    accept = embedsrc_trim_(accept);
    if (accept.size == 0)
        return 1;
    while (accept.size > 0) {
        struct embedsrc_text item = embedsrc_cut_(&accept, ',');
        struct embedsrc_text range = embedsrc_trim_(embedsrc_cut_(&item, ';'));
        int q = 1000, rank = 0, ok = 1;
        if (embedsrc_is_(range, "text/html"))
            rank = 3;
        else if (embedsrc_is_(range, "text/*"))
            rank = 2;
        else if (embedsrc_is_(range, "*/*"))
            rank = 1;
        while (item.size > 0) {
            struct embedsrc_text param = embedsrc_trim_(embedsrc_cut_(&item, ';'));
            if (param.size > 0 && (param.data[0] == 'q' || param.data[0] == 'Q') &&
                !embedsrc_weight_(param, &q))
                ok = 0;
        }
        if (ok && rank > best) {
            best = rank;
            q_best = q;
        }
    }
    return q_best > 0;
}

/* Whether the list holds * or etag, weak (W/) or not: the weak
   comparison, which If-None-Match takes. */
static inline int embedsrc_matches_(struct embedsrc_text list, const char *etag, size_t n)
{
    for (;;) {
        size_t end, i;
        while (list.size > 0 && (embedsrc_ows_(list.data[0]) || list.data[0] == ',')) {
            list.data++;
            list.size--;
        }
        if (list.size == 0)
            return 0;
        if (list.data[0] == '*')
            return 1;
        if (list.size >= 2 && list.data[0] == 'W' && list.data[1] == '/') {
            list.data += 2;
            list.size -= 2;
        }
        if (list.size == 0 || list.data[0] != '"')
            return 0;
        for (end = 1; end < list.size && list.data[end] != '"'; end++)
            ;
        if (end == list.size)
            return 0;
        end++;
        if (end < list.size && !embedsrc_ows_(list.data[end]) && list.data[end] != ',')
            return 0;
        if (end == n) {
            for (i = 0; i < n && list.data[i] == etag[i]; i++)
                ;
            if (i == n)
                return 1;
        }
        list.data += end;
        list.size -= end;
    }
}

static inline int embedsrc_valid_(struct embedsrc_text path)
{
    size_t i;
    if (path.size == 0 || path.data[0] != '/')
        return 0;
    for (i = 0; i < path.size; i++) {
        if (path.data[i] == '\0')
            return 0;
    }
    while (path.size > 0) {
        struct embedsrc_text segment;
        path.data++;
        path.size--;
        segment = path;
        segment.size = 0;
        while (segment.size < path.size && path.data[segment.size] != '/')
            segment.size++;
        if ((segment.size == 1 && segment.data[0] == '.') ||
            (segment.size == 2 && segment.data[0] == '.' && segment.data[1] == '.'))
            return 0;
        path.data += segment.size;
        path.size -= segment.size;
    }
    return 1;
}

/* The entry's name against a[0 .. an) then b[0 .. bn), as strcmp orders. */
static inline int embedsrc_order_(const char *name, const char *a, size_t an, const char *b,
                                  size_t bn)
{
    size_t i;
    for (i = 0; i < an + bn; i++) {
        unsigned char c = EMBEDSRC_CAST_(unsigned char, name[i]);
        unsigned char k = EMBEDSRC_CAST_(unsigned char, i < an ? a[i] : b[i - an]);
        if (c == '\0' || c != k)
            return c < k ? -1 : 1;
    }
    return name[i] == '\0' ? 0 : 1;
}

/* The index of the entry named a then b, or the count. */
static inline size_t embedsrc_find_(const struct embedsrc_bundle *b, const char *a, size_t an,
                                    const char *s, size_t sn)
{
    size_t lo = 0, n = *b->count;
    while (n > 0) {
        size_t half = n / 2;
        if (embedsrc_order_(b->files[lo + half].name, a, an, s, sn) < 0) {
            lo += half + 1;
            n -= half + 1;
        } else {
            n = half;
        }
    }
    if (lo < *b->count && embedsrc_order_(b->files[lo].name, a, an, s, sn) == 0)
        return lo;
    return *b->count;
}

/* A run of digits into *v, as large as a size_t takes at most. */
static inline int embedsrc_digits_(struct embedsrc_text *s, size_t *v)
{
    size_t max = ~EMBEDSRC_CAST_(size_t, 0), n = 0;
    if (s->size == 0 || s->data[0] < '0' || s->data[0] > '9')
        return 0;
    *v = 0;
    while (n < s->size && s->data[n] >= '0' && s->data[n] <= '9') {
        size_t d = EMBEDSRC_CAST_(size_t, s->data[n] - '0');
        *v = *v > (max - d) / 10 ? max : *v * 10 + d;
        n++;
    }
    s->data += n;
    s->size -= n;
    return 1;
}

/* What Range asks of a representation of size bytes: -1 to send the whole
   (no Range, one that does not parse, another unit, several ranges), 0
   when no range can be met, 1 for the one range [*first, *last]. */
static inline int embedsrc_range_(struct embedsrc_text range, size_t size, size_t *first,
                                  size_t *last)
{
    size_t wants = 0, met = 0, whole;
    struct embedsrc_text unit;
    range = embedsrc_trim_(range);
    whole = range.size;
    unit = embedsrc_cut_(&range, '=');
    if (!embedsrc_is_(unit, "bytes") || unit.size == whole)
        return -1;
    while (range.size > 0) {
        struct embedsrc_text want = embedsrc_trim_(embedsrc_cut_(&range, ','));
        size_t a = 0, b = 0;
        int suffix, has_b = 0;
        if (want.size == 0)
            continue;
        suffix = want.data[0] == '-';
        if (!suffix && !embedsrc_digits_(&want, &a))
            return -1;
        if (want.size == 0 || want.data[0] != '-')
            return -1;
        want.data++;
        want.size--;
        if (want.size > 0) {
            if (!embedsrc_digits_(&want, &b))
                return -1;
            has_b = 1;
        }
        if (want.size != 0 || (suffix && !has_b) || (has_b && !suffix && b < a))
            return -1;
        wants++;
        if (suffix) {
            if (b == 0 || size == 0)
                continue;
            a = b >= size ? 0 : size - b;
            b = size - 1;
        } else {
            if (a >= size)
                continue;
            if (!has_b || b >= size)
                b = size - 1;
        }
        met++;
        *first = a;
        *last = b;
    }
    if (wants == 0 || (wants > 1 && met > 0))
        return -1;
    return met > 0 ? 1 : 0;
}

/* Whether If-Range, an entity tag or a date, lets Range apply to the
   representation tagged etag: by the strong comparison, which a date, that
   no response of the responder carries, never passes. */
static inline int embedsrc_if_range_(struct embedsrc_text if_range, const char *etag, size_t n)
{
    size_t i;
    if_range = embedsrc_trim_(if_range);
    if (if_range.size == 0)
        return 1;
    if (if_range.size != n)
        return 0;
    for (i = 0; i < n; i++) {
        if (if_range.data[i] != etag[i])
            return 0;
    }
    return etag[0] == '"';
}

/* The copy's ETag into the response's own text: the entry's, with mark
   inside its quotes. 0 when the entry's is not quoted or too long. */
static inline int embedsrc_tag_(struct embedsrc_http_response *r, const char *etag,
                                const char *mark, size_t *at)
{
    size_t n = embedsrc_len_(etag), m = embedsrc_len_(mark);
    if (n < 2 || etag[n - 1] != '"' || n + m > 96)
        return 0;
    *at = r->used_;
    embedsrc_put_(r, etag, n - 1);
    embedsrc_put_(r, mark, m);
    embedsrc_put_(r, "\"", 1);
    r->own_[r->used_++] = '\0';
    return 1;
}

/* The ETag field, the entry's or its copy's. */
static inline void embedsrc_etag_(struct embedsrc_http_response *r, const char *etag, int own,
                                  size_t at)
{
    if (own)
        embedsrc_ref_(r, EMBEDSRC_ETAG_, at, embedsrc_len_(etag));
    else
        embedsrc_add_(r, EMBEDSRC_ETAG_, etag);
}

/* The response to req for an entry of the bundle b, into *r; o may be a
   null pointer for the defaults. */
static inline void embedsrc_http_respond(struct embedsrc_http_response *r,
                                         const struct embedsrc_bundle *b,
                                         const struct embedsrc_http_request *req,
                                         const struct embedsrc_http_options *o)
{
    int head = embedsrc_eq_(req->method, "HEAD");
    struct embedsrc_text name = req->path, prefix;
    const struct embedsrc_meta *m;
    const unsigned char *rep;
    const char *etag;
    size_t i, n, size, tag_at = 0, first = 0, last = 0;
    int ranged = -1, own_tag = 0;

    r->status = 0;
    r->length = 0;
    r->body = EMBEDSRC_NULL_;
    r->body_size = 0;
    r->inflate = 0;
    r->offset = 0;
    r->file = EMBEDSRC_NULL_;
    r->meta = EMBEDSRC_NULL_;
    r->coding = EMBEDSRC_IDENTITY;
    r->count_ = 0;
    r->used_ = 0;
    r->lower_ = o ? o->lower : 0;

    if (!head && !embedsrc_eq_(req->method, "GET")) {
        embedsrc_add_(r, EMBEDSRC_ALLOW_, "GET, HEAD");
        embedsrc_error_(r, 405, "Method Not Allowed\n", 0);
        return;
    }
    if (!embedsrc_valid_(req->path)) {
        embedsrc_error_(r, 400, "Bad Request\n", head);
        return;
    }
    /* The name after the prefix and its slash. */
    prefix.data = o ? o->prefix.data : EMBEDSRC_NULL_;
    prefix.size = o ? o->prefix.size : 0;
    if (prefix.size > 0 && prefix.data[prefix.size - 1] == '/')
        prefix.size--;
    if (name.size <= prefix.size || name.data[prefix.size] != '/') {
        embedsrc_error_(r, 404, "Not Found\n", head);
        return;
    }
    for (i = 0; i < prefix.size; i++) {
        if (name.data[i] != prefix.data[i]) {
            embedsrc_error_(r, 404, "Not Found\n", head);
            return;
        }
    }
    name.data += prefix.size + 1;
    name.size -= prefix.size + 1;

    if (name.size == 0 || name.data[name.size - 1] == '/')
        i = embedsrc_find_(b, name.data, name.size, "index.html", 10);
    else
        i = embedsrc_find_(b, name.data, name.size, "", 0);
    if (i == *b->count) {
        /* A client-side route of a single-page app: a page asked for, by
           a name with no extension. */
        size_t k = name.size;
        while (k > 0 && name.data[k - 1] != '/' && name.data[k - 1] != '.')
            k--;
        if (b->fallback && (k == 0 || name.data[k - 1] == '/') &&
            embedsrc_takes_html_(req->accept))
            i = *b->fallback;
        if (i >= *b->count) {
            embedsrc_error_(r, 404, "Not Found\n", head);
            return;
        }
    }
    m = b->meta[i];
    r->file = &b->files[i];
    r->meta = m;

    /* The representation: its bytes, size and tag. */
    etag = m->etag;
    rep = r->file->data;
    size = r->file->size;
    r->coding = embedsrc_coding_(req->accept_encoding, m->br != EMBEDSRC_NULL_,
                                 m->gzip != EMBEDSRC_NULL_);
    if (r->coding == EMBEDSRC_BR && embedsrc_tag_(r, etag, "-br", &tag_at)) {
        rep = m->br;
        size = m->br_size;
        own_tag = 1;
    } else if (r->coding != EMBEDSRC_IDENTITY && m->gzip &&
               embedsrc_tag_(r, etag, "-gzip", &tag_at)) {
        r->coding = EMBEDSRC_GZIP;
        rep = m->gzip;
        size = m->gzip_size;
        own_tag = 1;
    } else {
        r->coding = EMBEDSRC_IDENTITY;
    }
    if (own_tag)
        etag = r->own_ + tag_at;
    n = embedsrc_len_(etag);

    /* The conditions, in the order of RFC 9110 13.2.2. */
    if (embedsrc_matches_(req->if_none_match, etag, n)) {
        r->status = 304;
    } else if (!head && req->range.size > 0 && embedsrc_if_range_(req->if_range, etag, n)) {
        ranged = embedsrc_range_(req->range, size, &first, &last);
    }
    if (ranged == 0) {
        size_t at;
        embedsrc_error_(r, 416, "Range Not Satisfiable\n", head);
        r->file = EMBEDSRC_NULL_;
        r->meta = EMBEDSRC_NULL_;
        at = r->used_;
        embedsrc_put_(r, "bytes */", 8);
        embedsrc_number_(r, size);
        embedsrc_own_(r, EMBEDSRC_CONTENT_RANGE_, at);
        return;
    }
    if (r->status == 304) {
        embedsrc_etag_(r, etag, own_tag, tag_at);
        embedsrc_add_(r, EMBEDSRC_VARY_, "Accept-Encoding");
        embedsrc_add_(r, EMBEDSRC_CACHE_CONTROL_, m->cache ? m->cache : "no-cache");
        return;
    }
    if (ranged < 0) {
        first = 0;
        last = size; /* one past the last, for the empty file */
    } else {
        last++;
    }
    r->status = ranged > 0 ? 206 : 200;
    embedsrc_add_(r, EMBEDSRC_CONTENT_TYPE_, m->type);
    embedsrc_length_(r, last - first);
    if (r->coding == EMBEDSRC_BR)
        embedsrc_add_(r, EMBEDSRC_CONTENT_ENCODING_, "br");
    else if (r->coding == EMBEDSRC_GZIP)
        embedsrc_add_(r, EMBEDSRC_CONTENT_ENCODING_, "gzip");
    if (ranged > 0) {
        size_t at = r->used_;
        embedsrc_put_(r, "bytes ", 6);
        embedsrc_number_(r, first);
        embedsrc_put_(r, "-", 1);
        embedsrc_number_(r, last - 1);
        embedsrc_put_(r, "/", 1);
        embedsrc_number_(r, size);
        embedsrc_own_(r, EMBEDSRC_CONTENT_RANGE_, at);
    }
    embedsrc_add_(r, EMBEDSRC_ACCEPT_RANGES_, "bytes");
    embedsrc_etag_(r, etag, own_tag, tag_at);
    embedsrc_add_(r, EMBEDSRC_VARY_, "Accept-Encoding");
    embedsrc_add_(r, EMBEDSRC_CACHE_CONTROL_, m->cache ? m->cache : "no-cache");
    if (!head && last > first) {
        r->offset = first;
        r->body_size = last - first;
        if (rep)
            r->body = rep + first;
        else
            r->inflate = 1;
    }
}

#if defined(__cplusplus) && !defined(EMBEDSRC_NO_CXX) && \
    (__cplusplus >= 201703L || (defined(_MSVC_LANG) && _MSVC_LANG >= 201703L))
#include <cstddef>
#include <string_view>
namespace embedsrc {
namespace http {

/* The request's fields as the server has them, an absent header empty.
   The path is percent-decoded and without its query, such as
   "/img/logo.png". The response keeps no view of them. The fields after
   accept_encoding may be left out of an initializer. */
struct request {
    ::std::string_view method;
    ::std::string_view path;
    ::std::string_view if_none_match;
    ::std::string_view accept_encoding;
    ::std::string_view range = {};
    ::std::string_view if_range = {};
    ::std::string_view accept = {};
};

/* How to serve: the path prefix the bundle sits under ("/ui" serves
   img/logo.png at /ui/img/logo.png), and header names in lower case. */
struct options {
    ::std::string_view prefix;
    bool lower = false;
};

/* One header field of a response. name.data() and value.data() end in a
   zero, for servers that take C strings. */
struct field {
    ::std::string_view name, value;
};

/* A response's header fields, in the order to send them, each made when
   it is read. */
class fields {
public:
    class iterator {
    public:
        using iterator_category = ::std::input_iterator_tag;
        using value_type = field;
        using difference_type = ::std::ptrdiff_t;
        using pointer = void;
        using reference = field;

        constexpr iterator(const ::embedsrc_http_response *r, ::std::size_t i) noexcept
            : r_(r), i_(i)
        {
        }
        field operator*() const noexcept
        {
            ::embedsrc_http_field f = ::embedsrc_http_at(r_, i_);
            return {{f.name, f.name_size}, {f.value, f.value_size}};
        }
        iterator &operator++() noexcept
        {
            ++i_;
            return *this;
        }
        iterator operator++(int) noexcept
        {
            iterator old = *this;
            ++i_;
            return old;
        }
        friend bool operator==(iterator a, iterator b) noexcept { return a.i_ == b.i_; }
        friend bool operator!=(iterator a, iterator b) noexcept { return a.i_ != b.i_; }

    private:
        const ::embedsrc_http_response *r_;
        ::std::size_t i_;
    };

    constexpr explicit fields(const ::embedsrc_http_response *r) noexcept : r_(r) {}
    iterator begin() const noexcept { return iterator(r_, 0); }
    iterator end() const noexcept { return iterator(r_, r_->count_); }
    ::std::size_t size() const noexcept { return r_->count_; }

private:
    const ::embedsrc_http_response *r_;
};

/* The response to a request for an entry of site, by the rules at the top
   of this header. It may be copied; a copy's header values point into
   the copy. */
class response {
public:
    response(const ::embedsrc::bundle::files &site, const request &req,
             const options &o = {}) noexcept
    {
        ::embedsrc_bundle b = site.c();
        ::embedsrc_http_request q = {text(req.method), text(req.path),
                                     text(req.if_none_match), text(req.accept_encoding),
                                     text(req.range), text(req.if_range),
                                     text(req.accept)};
        ::embedsrc_http_options p = {text(o.prefix), o.lower ? 1 : 0};
        ::embedsrc_http_respond(&r_, &b, &q, &p);
    }

    int status() const noexcept { return r_.status; }
    /* The status's reason phrase, such as "Not Found". */
    ::std::string_view reason() const noexcept { return ::embedsrc_http_reason(r_.status); }
    fields headers() const noexcept { return fields(&r_); }
    /* The value of the header field of that name, in any case, or "". */
    ::std::string_view header(::std::string_view name) const noexcept
    {
        for (field f : headers()) {
            if (::embedsrc_same_(name.data(), name.size(), f.name.data()))
                return f.value;
        }
        return {};
    }
    /* The bytes to send after the header fields: a view into the bundle,
       or the reason of an error; empty for HEAD and 304, and when
       inflate() is true. */
    ::std::string_view body() const noexcept
    {
        if (r_.body == nullptr)
            return {};
        return {reinterpret_cast<const char *>(r_.body), r_.body_size};
    }
    /* Content-Length as a number: the bytes GET sends, for HEAD too; 0
       for 304, which sends none. */
    ::std::size_t length() const noexcept { return r_.length; }
    /* Whether the body is of a file stored compressed only: size() bytes
       from offset() into its gzip copy inflated, entry()->gzip(). */
    bool inflate() const noexcept { return r_.inflate != 0; }
    ::std::size_t offset() const noexcept { return r_.offset; }
    ::std::size_t size() const noexcept { return r_.body_size; }
    /* The entry sent, or nullptr for an error. */
    ::embedsrc::bundle::entry_ptr entry() const noexcept
    {
        if (r_.file == nullptr)
            return nullptr;
        return ::embedsrc::bundle::entry_ptr(r_.file, r_.meta);
    }
    /* The response as the C functions read it. */
    const ::embedsrc_http_response &c() const noexcept { return r_; }

private:
    static ::embedsrc_text text(::std::string_view s) noexcept { return {s.data(), s.size()}; }

    ::embedsrc_http_response r_;
};

}
}
#endif
#endif
