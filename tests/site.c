/* The index of a bundle named site in namespace test, written by hand as
   the build writes one: names sorted as strcmp orders them, one metadata
   entry each, a gzip copy for index.html, names that sort around a
   folder's slash ("img.txt", "img/deep-2.png", "imgx/"), and a name that
   another extends ("a.js", "a.js.map"). */
#include "embedsrc/site.h"

static const unsigned char a_js[] = "let a;\n";
static const unsigned char a_js_map[] = "{\"version\":3}\n";
static const unsigned char guide[] = "The guide.\n";
static const unsigned char docs_index[] = "<p>docs</p>\n";
static const unsigned char empty[] = "";
static const unsigned char img_txt[] = "not a folder\n";
static const unsigned char deep2[] = "PNG 2";
static const unsigned char z[] = "PNG z";
static const unsigned char x[] = "PNG x";
static const unsigned char logo[] = "PNG logo";
static const unsigned char y[] = "y\n";
static const unsigned char index_html[] =
    "<!doctype html>\n<title>site</title>\n<p>hello, hello, hello, hello, hello</p>\n";
/* gzip -9n of index_html */
static const unsigned char index_gz[] = {
    0x1f, 0x8b, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x03, 0xb3, 0x51, 0x4c, 0xc9,
    0x4f, 0x2e, 0xa9, 0x2c, 0x48, 0x55, 0xc8, 0x28, 0xc9, 0xcd, 0xb1, 0xe3, 0xb2, 0x29,
    0xc9, 0x2c, 0xc9, 0x49, 0xb5, 0x2b, 0xce, 0x2c, 0x49, 0xb5, 0xd1, 0x87, 0xb0, 0xb9,
    0x6c, 0x0a, 0xec, 0x32, 0x52, 0x73, 0x72, 0xf2, 0x75, 0x14, 0x70, 0x53, 0x36, 0xfa,
    0x05, 0x76, 0x5c, 0x00, 0xc3, 0xb7, 0x04, 0xdd, 0x4d, 0x00, 0x00, 0x00};
static const unsigned char style[] = "p { color: teal; }\n";

#define TEXT "text/plain; charset=utf-8"
#define HTML "text/html; charset=utf-8"

const struct embedsrc_file v_mpg_test_site_files[] = {
    {"a.js", a_js, sizeof a_js - 1},
    {"a.js.map", a_js_map, sizeof a_js_map - 1},
    {"docs/guide.txt", guide, sizeof guide - 1},
    {"docs/index.html", docs_index, sizeof docs_index - 1},
    {"empty.txt", empty, 0},
    {"img.txt", img_txt, sizeof img_txt - 1},
    {"img/deep-2.png", deep2, sizeof deep2 - 1},
    {"img/deep/more/z.png", z, sizeof z - 1},
    {"img/deep/x.png", x, sizeof x - 1},
    {"img/logo.png", logo, sizeof logo - 1},
    {"imgx/y.txt", y, sizeof y - 1},
    {"index.html", index_html, sizeof index_html - 1},
    {"style.css", style, sizeof style - 1},
    {0, 0, 0}};

/* Each file's metadata stands beside its data, and the index points to it. */
static const struct embedsrc_meta m_a_js = {"text/javascript; charset=utf-8", "\"a-js\"", 0, 0};
static const struct embedsrc_meta m_a_js_map = {"application/json", "\"a-js-map\"", 0, 0};
static const struct embedsrc_meta m_guide = {TEXT, "\"guide\"", 0, 0};
static const struct embedsrc_meta m_docs_index = {HTML, "\"docs\"", 0, 0};
static const struct embedsrc_meta m_empty = {TEXT, "\"empty\"", 0, 0};
static const struct embedsrc_meta m_img_txt = {TEXT, "\"img-txt\"", 0, 0};
static const struct embedsrc_meta m_deep2 = {"image/png", "\"deep-2\"", 0, 0};
static const struct embedsrc_meta m_z = {"image/png", "\"z\"", 0, 0};
static const struct embedsrc_meta m_x = {"image/png", "\"x\"", 0, 0};
static const struct embedsrc_meta m_logo = {"image/png", "\"logo\"", 0, 0};
static const struct embedsrc_meta m_y = {TEXT, "\"y\"", 0, 0};
static const struct embedsrc_meta m_index_html = {
    HTML, "\"d6LBbcukRp9CmWNwA8mL4XIrARXK9ZLhXxaDuOE16T4\"", index_gz, sizeof index_gz};
static const struct embedsrc_meta m_style = {"text/css; charset=utf-8", "\"style\"", 0, 0};

const struct embedsrc_meta *const v_mpg_test_site_meta[] = {
    &m_a_js, &m_a_js_map, &m_guide, &m_docs_index, &m_empty, &m_img_txt, &m_deep2, &m_z,
    &m_x, &m_logo, &m_y, &m_index_html, &m_style};

const size_t v_mpg_test_site_count = sizeof v_mpg_test_site_meta / sizeof v_mpg_test_site_meta[0];

/* No FALLBACK entry. */
const size_t v_mpg_test_site_fallback = sizeof v_mpg_test_site_meta / sizeof v_mpg_test_site_meta[0];
