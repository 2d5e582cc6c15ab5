/* The body of a response for a file that a bundle stores compressed only
   (data null), for the rare client that takes no coding: its gzip copy
   inflated, from the response's offset, as many bytes as the body holds.
   For the adapters of embedsrc/httplib.h and embedsrc/microhttpd.h, or any
   server. Needs zlib (Debian's zlib1g-dev; link with -lz). C99 and C++. */
#ifndef EMBEDSRC_INFLATE_H
#define EMBEDSRC_INFLATE_H
#include "embedsrc/http.h"
#include <zlib.h>

#ifdef __cplusplus
#define EMBEDSRC_BYTEF_(p) const_cast<Bytef *>(p)
#else
#define EMBEDSRC_BYTEF_(p) ((Bytef *)(p))
#endif

/* A body being inflated. zlib allocates its state, which
   embedsrc_inflate_end frees. */
struct embedsrc_inflate {
    z_stream z;
    size_t skip; /* the bytes before the body, still to drop */
    size_t left; /* the bytes of the body still to give */
};

/* Starts the body of r, whose inflate is not 0. 0 when zlib has no memory. */
static inline int embedsrc_inflate_begin(struct embedsrc_inflate *s,
                                         const struct embedsrc_http_response *r)
{
    s->z.zalloc = Z_NULL;
    s->z.zfree = Z_NULL;
    s->z.opaque = Z_NULL;
    s->z.next_in = EMBEDSRC_BYTEF_(r->meta->gzip);
    s->z.avail_in = EMBEDSRC_CAST_(uInt, r->meta->gzip_size);
    s->skip = r->offset;
    s->left = r->body_size;
    /* 16 more window bits: a gzip stream. */
    return inflateInit2(&s->z, 16 + MAX_WBITS) == Z_OK;
}

/* The next bytes of the body, at most n of them, into out: their count;
   0 at its end; -1 when the copy ends early or does not inflate. */
static inline long embedsrc_inflate_read(struct embedsrc_inflate *s, unsigned char *out, size_t n)
{
    if (n > 65536)
        n = 65536;
    for (;;) {
        size_t want = s->skip > 0 ? (s->skip < n ? s->skip : n) : (s->left < n ? s->left : n), got;
        int rc;
        if (want == 0)
            return 0;
        s->z.next_out = out;
        s->z.avail_out = EMBEDSRC_CAST_(uInt, want);
        rc = inflate(&s->z, Z_NO_FLUSH);
        got = want - s->z.avail_out;
        if ((rc != Z_OK && rc != Z_STREAM_END) || (got == 0 && rc == Z_STREAM_END) ||
            (got == 0 && s->z.avail_in == 0))
            return -1;
        if (s->skip > 0) {
            s->skip -= got;
            continue;
        }
        s->left -= got;
        return EMBEDSRC_CAST_(long, got);
    }
}

static inline void embedsrc_inflate_end(struct embedsrc_inflate *s)
{
    inflateEnd(&s->z);
}

#endif
