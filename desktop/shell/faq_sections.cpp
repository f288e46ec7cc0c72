/*
 * Builds the FAQ's message keys from a table of section ids and question counts; no text is looked
 * up here.
 */
#include "desktop/shell/faq_sections.h"

#include <array>

namespace tessellor {

std::vector<FaqSection> _faq_sections_for_app() {
    static constexpr std::array<std::pair<const char*, int>, 7> SECTIONS = {{
        {"general", 9}, {"collections", 6}, {"products", 8}, {"images", 6}, {"cleaner", 6}, {"seo", 6}, {"settings", 6},
    }};
    std::vector<FaqSection> out;
    for (const auto& [id, count] : SECTIONS) {
        FaqSection section{id, std::string("faq.section.") + id, {}};
        // Numbers run from 1 to count: general with 9 gives faq.general.q1 and faq.general.a1 up
        // to q9 and a9.
        for (int n = 1; n <= count; ++n) {
            const std::string stem = std::string("faq.") + id;
            section.items.emplace_back(stem + ".q" + std::to_string(n), stem + ".a" + std::to_string(n));
        }
        out.push_back(std::move(section));
    }
    return out;
}

}  // namespace tessellor
