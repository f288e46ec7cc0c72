#include "catalog_core/ui_text.h"

namespace tessellor {

// Interim lookup until the language packs are wired in: the source with its
// placeholders filled.
std::string ui_text(std::string_view source, const TextParams& params) {
    std::string out(source);
    for (const auto& [name, value] : params) {
        const std::string token = "{" + name + "}";
        for (size_t pos = out.find(token); pos != std::string::npos; pos = out.find(token, pos + value.size())) {
            out.replace(pos, token.size(), value);
        }
    }
    return out;
}

std::string canonical_ui_text(std::string_view displayed) { return std::string(displayed); }

}  // namespace tessellor
