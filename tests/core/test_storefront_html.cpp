// The page facts of a storefront page: tokenizer, parser, JSON-LD types,
// sitemap locations, body decoding.
#include "catalog_core/storefront/page_facts.h"
#include "catalog_core/storefront/sitemap_reader.h"
#include "catalog_core/storefront/storefront_fetch.h"

#include <gtest/gtest.h>

namespace tessellor::storefront {
namespace {

// Feeds the whole text in a single call and hands back the parser itself, so the tests read the
// facts from its fields. No closing step follows, so whatever an unfinished page yields must be
// there after feed alone.
StorefrontHTMLParser parsed(const std::string& html) {
    StorefrontHTMLParser parser;
    parser.feed(html);
    return parser;
}

TEST(StorefrontHtml, APageGivesItsFacts) {
    const auto page = parsed(R"(<!DOCTYPE html><HTML><head>
<title> Mavi   Çanta </title><TITLE>| Mağaza</TITLE>
<link rel="Canonical" href="/products/a/"><link rel="canonical" href="">
<link rel="alternate" hreflang="en" href="https://shop.test/en/products/a">
<link rel="alternate" hreflang="" href="https://shop.test/x">
<meta name=" ROBOTS " content="noindex, follow"><meta name="description" content="x">
<script type="Application/LD+JSON">{"@type": "Product"}</script>
<script>var h1 = "<h1>not a heading</h1>";</script>
<style>h1 { color: red }</style>
<!-- <h1>commented</h1> -->
</head><body>
<h1>Mavi <span>Çanta</span>&nbsp;&amp; Kılıf</h1><H1>   </H1><h1>İkinci</h1>
<a href="/products/b">b</a><a href="">empty</a><a>none</a><a href='/collections/c?x=1' class=x>c</a>
<a href=/pages/d>d</a>
</body></html>)");
    // Both title elements count. Runs of spaces shrink to one and the outer ones go, so " Mavi
    // Çanta " followed by "| Mağaza" reads as one title.
    EXPECT_EQ(page.title(), "Mavi Çanta | Mağaza");
    // Of the three h1 elements in the body the blank one gives no value, and the h1 texts inside
    // the script, the style and the comment are not headings.
    ASSERT_EQ(page.h1_values.size(), 2u);
    // Text inside the nested span joins the heading around it, and the entities are decoded.
    EXPECT_EQ(page.h1_values[0], "Mavi Çanta & Kılıf");
    EXPECT_EQ(page.h1_values[1], "İkinci");
    // The rel value matches in any letter case, and the later canonical link with an empty href
    // does not wipe the first. The address stays as written: relative, with its closing slash.
    EXPECT_EQ(page.canonical, "/products/a/");
    // An alternate link with an empty hreflang is dropped, though it has an address.
    ASSERT_EQ(page.hreflang.size(), 1u);
    EXPECT_EQ(page.hreflang[0].first, "en");
    // The meta name is compared trimmed and without regard to case, so " ROBOTS " matches. The
    // content keeps its own spelling.
    EXPECT_EQ(page.meta_robots, "noindex, follow");
    // Double-quoted, single-quoted and bare href values are all read, in page order. An anchor
    // with an empty href or none adds nothing.
    EXPECT_EQ(page.links, (std::vector<std::string>{"/products/b", "/collections/c?x=1", "/pages/d"}));
    ASSERT_EQ(page.jsonld_blobs.size(), 1u);
    EXPECT_EQ(page.jsonld_blobs[0], R"({"@type": "Product"})");
}

TEST(StorefrontHtml, BrokenMarkupKeepsWhatCameBeforeIt) {
    // Two stray signs are tried: "< " before a space is plain text, while "<y" may be taken for a
    // tag but must not swallow the link after it. The last anchor is cut inside its href, so it
    // never becomes a link.
    const auto page = parsed("<title>T</title><h1>a < b</h1><p>x<y</p><a href=\"/products/z\">z</a><a href=\"/cut");
    EXPECT_EQ(page.title(), "T");
    EXPECT_EQ(page.h1_values, (std::vector<std::string>{"a < b"}));
    EXPECT_EQ(page.links, (std::vector<std::string>{"/products/z"}));
    // Inside a title, markup is text until the closing tag. Without one, the rest of the page
    // belongs to the title and no heading is found.
    const auto unclosed = parsed("<title>Başlık<h1>ignored inside the title");
    EXPECT_EQ(unclosed.title(), "Başlık<h1>ignored inside the title");
    EXPECT_TRUE(unclosed.h1_values.empty());
}

TEST(StorefrontHtml, JsonLdTypesComeFromEveryObjectAndList) {
    // The first block has a list of types and a nested object with its own. The second is not JSON
    // and must not stop the third, whose top level is a list and whose numeric type is ignored.
    const std::vector<std::string> blocks = {
        R"({"@context":"https://schema.org","@type":["Product","Thing"],"offers":{"@type":"Offer"}})",
        "{not json",
        R"([{"@type":"BreadcrumbList","itemListElement":[{"@type":"ListItem"}]}, {"@type": 7}])",
    };
    EXPECT_EQ(jsonld_types(blocks), (std::set<std::string>{"BreadcrumbList", "ListItem", "Offer", "Product", "Thing"}));
    // Builds valid JSON with 200 lists inside each other. Its outer Product type sits well above
    // the deep part, yet it is lost too, because a block is either read in full or not at all.
    std::string deep = R"({"@type":"Product","x":)";
    for (int i = 0; i < 200; ++i) deep += "[";
    for (int i = 0; i < 200; ++i) deep += "]";
    deep += "}";
    EXPECT_TRUE(jsonld_types({deep}).empty());  // too deep to read: skipped whole
    EXPECT_EQ(jsonld_types({R"({"@type":"Product","@graph":[{"@type":["ProductGroup"]}]})"}),
              (std::set<std::string>{"Product", "ProductGroup"}));
}

TEST(StorefrontHtml, SitemapLocationsAreReadInAnyCaseAndAcrossLines) {
    // The pieces cover, in order: an upper-case tag with line breaks and an escaped ampersand, a
    // CDATA section, a blank location, a longer tag name that merely begins with "loc", a tag with
    // an attribute, and a location cut before its closing tag. Just the first, second and fifth
    // give an address.
    const std::string text =
        "<?xml version=\"1.0\"?><urlset><url><LOC>\n  https://shop.test/products/a?x=1&amp;y=2\n</LOC></url>"
        "<url><loc><![CDATA[https://shop.test/products/b]]></loc></url><url><loc>  </loc></url>"
        "<url><location>no</location><loc xml:lang=\"tr\">https://shop.test/c</loc></url><loc>cut";
    EXPECT_EQ(_extract_sitemap_locs(text), (std::vector<std::string>{"https://shop.test/products/a?x=1&y=2",
                                                                      "https://shop.test/products/b",
                                                                      "https://shop.test/c"}));
}

TEST(StorefrontHtml, BodiesAreDecodedInTheirCharacterSet) {
    // The parameter name matches in any case, the quotes are removed and the value ends before the
    // next parameter. The value's letter case is kept.
    EXPECT_EQ(content_type_charset("text/html; Charset=\"ISO-8859-9\"; x=y"), "ISO-8859-9");
    EXPECT_EQ(content_type_charset("text/html"), "");
    EXPECT_EQ(decode_body("\xE7\xFD\xF0", "text/html; charset=iso-8859-9"), "çığ");
    // An unknown character set falls back to UTF-8. The byte FF is not valid there, so it becomes
    // the replacement character U+FFFD, written here as its three bytes, and the readable part
    // stays.
    EXPECT_EQ(decode_body("ok \xFF", "text/html; charset=nonsense-set"), "ok \xEF\xBF\xBD");
    EXPECT_EQ(decode_body("çanta", "text/html"), "çanta");
}

}  // namespace
}  // namespace tessellor::storefront
