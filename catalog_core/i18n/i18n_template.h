#pragma once
// Filling of message templates: each {name} by its parameter, {{ and }} as
// single braces.

#include "catalog_core/i18n/text_params.h"

#include <optional>
#include <string>
#include <string_view>

namespace tessellor::i18n {

// The filled template; nothing when a placeholder cannot be filled (a name
// not given, a positional or formatted field, unbalanced braces).
std::optional<std::string> fill_template(std::string_view tmpl, const TextParams& params);

}  // namespace tessellor::i18n
