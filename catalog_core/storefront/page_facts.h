#pragma once
// The facts the crawl reads from one storefront page: title, H1 headings,
// canonical link, hreflang alternates, robots meta directive, links and
// JSON-LD blocks, gathered from the HTML tokenizer's events.

#include "catalog_core/storefront/html_tokenizer.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tessellor::storefront {

class StorefrontHTMLParser : public HtmlTokenHandler {
public:
    // Reads a whole page; what was gathered before a failure is kept.
    void feed(std::string_view html);

    // The text of the title elements, pieces joined with blanks, white space collapsed.
    std::string title() const;
    std::vector<std::string> h1_values;  // non-empty headings, collapsed
    std::string canonical;               // href of the last canonical link
    std::vector<std::pair<std::string, std::string>> hreflang;  // (language, href or empty)
    std::string meta_robots;             // content of the last robots meta element
    std::vector<std::string> links;      // hrefs of the a elements, in document order
    std::vector<std::string> jsonld_blobs;

    void start_tag(std::string_view name, const std::vector<HtmlAttribute>& attributes) override;
    void end_tag(std::string_view name) override;
    void text(std::string_view text) override;

private:
    std::vector<std::string> title_pieces_;
    bool in_title_ = false;
    bool in_h1_ = false;
    std::vector<std::string> h1_pieces_;
    bool in_jsonld_ = false;
    std::string jsonld_text_;
};

// The @type values of the blocks (a text, or each member of a list), walked
// through every object and list; blocks that are not JSON are skipped, and
// what a walk found before it went too deep is kept.
std::set<std::string> jsonld_types(const std::vector<std::string>& blobs);

// Maximum nesting of a JSON-LD block that is read and walked.
inline constexpr int JSONLD_MAX_DEPTH = 64;

}  // namespace tessellor::storefront
