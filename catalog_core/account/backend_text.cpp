/*
 * Gives the account code one set of names for trimming, case folding and JSON text by forwarding
 * to the shared helpers; only lower-casing chooses between two ways.
 */
#include "catalog_core/account/backend_text.h"

#include "catalog_core/text/ascii_text.h"

#include "catalog_core/base/json_io.h"
#include "catalog_core/text/unicode_text.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace tessellor {

std::string trim_text(std::string_view s) { return text::trim_space(s); }

std::string lower_text(std::string_view s) {
    // ASCII needs no ICU. Other text uses the root locale, so the user's language cannot change
    // the result, as Turkish rules would for the letter I.
    if (text::is_ascii(s)) return ascii_lower(s);
    icu::UnicodeString u = text::to_ustring(s);
    u.toLower(icu::Locale::getRoot());
    return text::to_utf8(u);
}

std::string casefold_text(std::string_view s) { return text::case_fold(s); }

std::string ascii_json(const boost::json::value& v) { return json::dump_ascii(v); }

std::string canonical_json(const boost::json::value& v) { return json::dump_canonical(v); }

}  // namespace tessellor
