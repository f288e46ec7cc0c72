/*
 * Forwards text lookups to i18n and adds a second try for Turkish sentences that already have
 * their values filled in.
 */
#include "catalog_core/i18n/ui_text.h"

#include "catalog_core/i18n/dynamic_ui_patterns.h"
#include "catalog_core/i18n/i18n.h"

namespace tessellor {

std::string ui_text(std::string_view source, const TextParams& params) {
    std::string result = i18n::text(source, params);
    // An unchanged result means the lookup found nothing to replace, so only then is the sentence
    // matched against the dynamic patterns.
    if (!params.empty() || source.empty() || result != source || i18n::language() == "tr") return result;
    if (auto match = match_dynamic_ui_text(source)) return i18n::text(match->message_key, match->params);
    return result;
}

std::string canonical_ui_text(std::string_view displayed) { return i18n::canonical(displayed); }

std::string source_ui_text(std::string_view source) { return i18n::source_text(source); }

void set_ui_language(std::string_view code) { i18n::set_language(code); }

}  // namespace tessellor
