/* A bundle served on libmicrohttpd (0.9.71 or later) in one call:

       static const struct embedsrc_bundle bundle = EMBEDSRC_BUNDLE(site);
       static const struct embedsrc_mhd_site site = {&bundle, {{0, 0}, 0}};
       MHD_start_daemon(MHD_USE_AUTO_INTERNAL_THREAD, 8080, NULL, NULL,
                        embedsrc_mhd_handler, (void *)&site, MHD_OPTION_END);

   every request answered by the responder of embedsrc/http.h, from C99 or
   C++. libmicrohttpd writes Content-Length from the body's size, for HEAD
   too, and sends a body from the bundle without a copy; 0.9.75 adds
   Content-Length: 0 to a 304, which no call of its takes off.
   Needs zlib (-lz) for files stored compressed only, through
   embedsrc/inflate.h. */
#ifndef EMBEDSRC_MICROHTTPD_H
#define EMBEDSRC_MICROHTTPD_H
#include "embedsrc/http.h"
#include "embedsrc/inflate.h"

#include <microhttpd.h>
#include <stdlib.h>
#include <sys/types.h>

#ifdef __cplusplus
#define EMBEDSRC_UNCONST_(p) const_cast<void *>(static_cast<const void *>(p))
#else
#define EMBEDSRC_UNCONST_(p) ((void *)(p))
#endif

/* What embedsrc_mhd_handler serves: a bundle, and how (its prefix, names
   in lower case). It and the text of its prefix must outlive the daemon. */
struct embedsrc_mhd_site {
    const struct embedsrc_bundle *bundle;
    struct embedsrc_http_options options;
};

static inline struct embedsrc_text embedsrc_mhd_field_(struct MHD_Connection *c, const char *name)
{
    return embedsrc_text_of(MHD_lookup_connection_value(c, MHD_HEADER_KIND, name));
}

/* A HEAD response's body is never read: its size gives Content-Length. */
static inline ssize_t embedsrc_mhd_none_(void *cls, uint64_t pos, char *buf, size_t max)
{
    (void)cls;
    (void)pos;
    (void)buf;
    (void)max;
    return MHD_CONTENT_READER_END_WITH_ERROR;
}

static inline ssize_t embedsrc_mhd_inflate_(void *cls, uint64_t pos, char *buf, size_t max)
{
    long n = embedsrc_inflate_read(EMBEDSRC_CAST_(struct embedsrc_inflate *, cls),
                                   EMBEDSRC_CAST_(unsigned char *, EMBEDSRC_CAST_(void *, buf)),
                                   max);
    (void)pos;
    if (n < 0)
        return MHD_CONTENT_READER_END_WITH_ERROR;
    return n == 0 ? MHD_CONTENT_READER_END_OF_STREAM : EMBEDSRC_CAST_(ssize_t, n);
}

static inline void embedsrc_mhd_free_(void *cls)
{
    embedsrc_inflate_end(EMBEDSRC_CAST_(struct embedsrc_inflate *, cls));
    free(cls);
}

/* Queues the responder's answer to the request on c, for url and method
   as libmicrohttpd gives them (percent-decoded, without the query). */
static inline enum MHD_Result embedsrc_mhd_answer(struct MHD_Connection *c,
                                                  const struct embedsrc_mhd_site *site,
                                                  const char *url, const char *method)
{
    struct embedsrc_http_request req;
    struct embedsrc_http_response r;
    struct MHD_Response *res;
    enum MHD_Result queued;
    size_t i;
    req.method = embedsrc_text_of(method);
    req.path = embedsrc_text_of(url);
    req.if_none_match = embedsrc_mhd_field_(c, "If-None-Match");
    req.accept_encoding = embedsrc_mhd_field_(c, "Accept-Encoding");
    req.range = embedsrc_mhd_field_(c, "Range");
    req.if_range = embedsrc_mhd_field_(c, "If-Range");
    req.accept = embedsrc_mhd_field_(c, "Accept");
    embedsrc_http_respond(&r, site->bundle, &req, &site->options);
    if (r.inflate) {
        struct embedsrc_inflate *z =
            EMBEDSRC_CAST_(struct embedsrc_inflate *, malloc(sizeof *z));
        if (z == EMBEDSRC_NULL_)
            return MHD_NO;
        if (!embedsrc_inflate_begin(z, &r)) {
            embedsrc_mhd_free_(z);
            return MHD_NO;
        }
        res = MHD_create_response_from_callback(r.body_size, 16384, embedsrc_mhd_inflate_, z,
                                                embedsrc_mhd_free_);
        if (res == EMBEDSRC_NULL_)
            embedsrc_mhd_free_(z);
    } else if (r.body == EMBEDSRC_NULL_ && r.length > 0) {
        res = MHD_create_response_from_callback(r.length, 1, embedsrc_mhd_none_,
                                                EMBEDSRC_NULL_, EMBEDSRC_NULL_);
    } else {
        /* Persistent: the bundle's own bytes, never copied or freed. */
        res = MHD_create_response_from_buffer(
            r.body_size, EMBEDSRC_UNCONST_(r.body),
            MHD_RESPMEM_PERSISTENT);
    }
    if (res == EMBEDSRC_NULL_)
        return MHD_NO;
    for (i = 0; i < embedsrc_http_count(&r); i++) {
        struct embedsrc_http_field f = embedsrc_http_at(&r, i);
        if (!embedsrc_same_(f.name, f.name_size, "content-length") &&
            MHD_add_response_header(res, f.name, f.value) != MHD_YES) {
            MHD_destroy_response(res);
            return MHD_NO;
        }
    }
    queued = MHD_queue_response(c, EMBEDSRC_CAST_(unsigned int, r.status), res);
    MHD_destroy_response(res);
    return queued;
}

/* An access handler for MHD_start_daemon, whose cls is a struct
   embedsrc_mhd_site. It answers once the request is whole, dropping its
   upload: libmicrohttpd closes a connection answered before that. */
static inline enum MHD_Result embedsrc_mhd_handler(void *cls, struct MHD_Connection *c,
                                                   const char *url, const char *method,
                                                   const char *version, const char *upload,
                                                   size_t *upload_size, void **state)
{
    (void)version;
    (void)upload;
    if (*state == EMBEDSRC_NULL_) {
        *state = cls;
        return MHD_YES;
    }
    if (*upload_size != 0) {
        *upload_size = 0;
        return MHD_YES;
    }
    return embedsrc_mhd_answer(c, EMBEDSRC_CAST_(const struct embedsrc_mhd_site *, cls), url,
                               method);
}

#endif
