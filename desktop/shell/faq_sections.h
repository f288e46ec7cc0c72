#pragma once
// The fixed questions of the FAQ page: seven sections, each a title key and
// its question and answer keys in order.

#include <string>
#include <utility>
#include <vector>

namespace tessellor {

struct FaqSection {
    std::string id;
    std::string title_key;                                     // "faq.section.<id>"
    std::vector<std::pair<std::string, std::string>> items;   // ("faq.<id>.q<n>", "faq.<id>.a<n>")
};

std::vector<FaqSection> _faq_sections_for_app();

}  // namespace tessellor
