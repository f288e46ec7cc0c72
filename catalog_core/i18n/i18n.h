#pragma once
// The core text lookup: discovers the language packs in the locales folder,
// holds the active language and translates one value with its fallbacks
// (active pack, then English for languages other than en and tr, then the
// prefix rule, then the value itself).
//
// The state is written only while the program starts (configure, discovery,
// the start-language selection); afterwards any thread may look texts up.

#include "catalog_core/base/json_io.h"
#include "catalog_core/i18n/text_params.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessellor::i18n {

// One language pack file, <code>.json: meta, phrases and messages (absent or
// not an object counts as empty; an unreadable file is an empty pack).
struct LocalePack {
    json::object meta;
    json::object phrases;
    json::object messages;
    bool damaged = false;  // the file exists but is unreadable, not JSON or not an object
};
LocalePack read_locale_pack(const std::filesystem::path& file) noexcept;

struct LanguageEntry {
    std::string code;
    std::string name;
    bool operator==(const LanguageEntry&) const = default;
};
using LanguageList = std::vector<LanguageEntry>;

// The discovered languages in discovery order. One shared object: every
// discovery empties and refills it in place.
extern LanguageList SUPPORTED_LANGUAGES;
bool is_supported(std::string_view code);
// The display name of a listed code; the code itself otherwise.
std::string language_name(std::string_view code);

// The Turkish prefixes translated on their own when a whole text is found nowhere.
inline constexpr const char* UI_TEXT_PREFIXES[] = {"Gösterilen:", "Seçili:", "Hazır •", "Doluluk:", "SEO:"};

void configure(const std::filesystem::path& folder, std::string_view language = "tr");
LanguageList discover_languages(const std::filesystem::path& folder);
// A listed language whose pack file is damaged selects Turkish instead.
void set_language(std::string_view code);
std::string language();
// The file name of the pack the last selection could not use because it was
// damaged (Turkish was selected instead); empty when the selection was whole.
std::string damaged_pack();
// A copy of the pack's meta (code lower-cased first); empty for a code without a pack.
json::object language_meta(std::optional<std::string_view> code = std::nullopt);
std::string text(std::string_view value, const TextParams& params = {});
std::string canonical(std::string_view value);
// The Turkish text of a message key, whatever the interface language; any
// other value (a source phrase) as it is.
std::string source_text(std::string_view value);
// The texts that the phrases and the messages of every discovered pack give
// the value (its translations in every installed language), pack by pack.
std::vector<std::string> texts_in_every_pack(std::string_view value);

// The active language code trimmed and lower-cased (ASCII letters only change).
std::string normalize_code(std::string_view code);

}  // namespace tessellor::i18n
