/* The responder and the adapter for libmicrohttpd as C99 under strict
   warnings, as a C server includes them. */
#include "embedsrc/http.h"
#include "embedsrc/inflate.h"
#ifdef EMBEDSRC_MHD
#include "embedsrc/microhttpd.h"
#endif

/* Answers one GET for path from b and adds up sizes from the response, so that the headers'
   functions are called from C. This prototype satisfies -Wmissing-prototypes. */
size_t strict_respond(const struct embedsrc_bundle *b, const char *path);

size_t strict_respond(const struct embedsrc_bundle *b, const char *path)
{
    /* Each field is spelled out for -Wmissing-field-initializers; the path is filled in below. */
    struct embedsrc_http_request req = {{"GET", 3}, {0, 0}, {0, 0}, {0, 0},
                                        {0, 0},     {0, 0}, {0, 0}};
    struct embedsrc_http_options o = {{"/ui", 3}, 1};
    struct embedsrc_http_response r, copy;
    size_t i, n = 0;
    req.path = embedsrc_text_of(path);
    embedsrc_http_respond(&r, b, &req, &o);
    /* From here on only the copy is read, so a response must survive plain assignment. */
    copy = r;
    for (i = 0; i < embedsrc_http_count(&copy); i++)
        n += embedsrc_http_at(&copy, i).value_size;
    if (copy.inflate) {
        struct embedsrc_inflate z;
        unsigned char buf[64];
        /* Only a begin that succeeded is paired with an end. */
        if (embedsrc_inflate_begin(&z, &copy)) {
            n += (size_t)embedsrc_inflate_read(&z, buf, sizeof buf);
            embedsrc_inflate_end(&z);
        }
    }
    return n + copy.body_size + copy.length + (size_t)copy.status +
           embedsrc_len_(embedsrc_http_reason(copy.status)) +
           embedsrc_len_(embedsrc_http_header(&copy, "etag", 4));
}
