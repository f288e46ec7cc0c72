#pragma once
// Turkish sentences that the code formats with numbers, names or paths before
// handing them to translation. No pack can hold them whole, so they are
// recognised by whole-text patterns and re-rendered from a message key.

#include "catalog_core/i18n/text_params.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessellor {

enum class PlaceholderKind {
    Digits,     // one or more decimal digits
    Line,       // any text without line breaks
    MultiLine,  // any text, line breaks included
};

struct DynamicPlaceholder {
    const char* name;
    PlaceholderKind kind;
};

struct DynamicUiPattern {
    const char* sentence;  // the Turkish sentence with {name} placeholders
    const char* message_key;
    std::vector<DynamicPlaceholder> placeholders;
};

// DYNAMIC_UI_PATTERNS, in the order the rows are tried.
const std::vector<DynamicUiPattern>& dynamic_ui_patterns();

struct DynamicMatch {
    const char* message_key;
    TextParams params;  // the matched text of each placeholder
};

// Compiles the patterns now rather than at the first lookup (start-up calls it).
void compile_dynamic_ui_patterns();

// The first row whose pattern matches the entire text.
std::optional<DynamicMatch> match_dynamic_ui_text(std::string_view text);

}  // namespace tessellor
