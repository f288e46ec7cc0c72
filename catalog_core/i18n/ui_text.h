#pragma once
// The text of a Turkish source phrase or dotted message key in the interface
// language, with named placeholders filled; the application layer over the
// core lookup (catalog_core/i18n/i18n.h).

#include "catalog_core/i18n/text_params.h"

#include <string>
#include <string_view>

namespace tessellor {

// The text to show: the lookup, and in a non-Turkish interface the Turkish
// sentences formatted before translation (the dynamic sentence table)
// re-rendered from their message keys.
std::string ui_text(std::string_view source, const TextParams& params = {});
// The Turkish source phrase of a displayed translation; the value itself otherwise.
std::string canonical_ui_text(std::string_view displayed);
// The Turkish text of a message key in any interface language; a source
// phrase as it is (i18n::source_text).
std::string source_ui_text(std::string_view source);
// Selects the interface language (i18n::set_language).
void set_ui_language(std::string_view code);

}  // namespace tessellor
