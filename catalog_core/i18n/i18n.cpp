/*
 * Reads the JSON packs of a folder into an immutable discovery snapshot and the chosen language
 * into a second one, then answers lookups from these two. A reader loads a snapshot once and works
 * on it to the end, while a writer builds a new one and swaps it in whole. configure() runs the
 * steps in the order they need: folder, discovery, English fallback, selection. Discovery alone
 * leaves the active language untouched, so its new reverse pairs reach canonical() only at the
 * next set_language().
 */
#include "catalog_core/i18n/i18n.h"

#include "catalog_core/text/ascii_text.h"

#include "catalog_core/i18n/i18n_template.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/text/unicode_text.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <unordered_map>

namespace tessellor::i18n {

// Unlike the two snapshots below, this is a plain vector with no synchronisation, so it may change
// only while no other thread reads it. A discovery invalidates references and iterators into it.
LanguageList SUPPORTED_LANGUAGES;

namespace {

// The transparent hash, together with std::equal_to<>, lets find() take a string_view without
// building a std::string for each lookup. It relies on the standard's promise that a string and a
// view of the same characters hash alike.
struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using TextMap = std::unordered_map<std::string, std::string, StringHash, std::equal_to<>>;

struct PackTexts {
    TextMap phrases;
    TextMap messages;
};

// What discovery found; replaced whole by every discovery.
struct Discovery {
    std::optional<std::filesystem::path> folder;
    std::map<std::string, json::object, std::less<>> meta;
    // Translation to source phrase over all packs; where two packs share a translation, the later
    // one in discovery order wins.
    TextMap all_reverse;
    TextMap source_messages;  // the Turkish pack's message texts
    std::vector<PackTexts> packs;  // every discovered pack, in discovery order
};

// The active language with its texts; replaced whole by every selection.
struct Active {
    std::string code = "tr";
    std::string damaged_pack;  // the file the selection passed over
    PackTexts pack;
    PackTexts fallback;
    // Starts as a copy of all_reverse, then the active pack's own pairs are laid over it, so they
    // win over those of other languages.
    TextMap reverse;
};

// Both start with an empty object rather than null, so lookups made before configure() need no
// null check and simply return their input.
std::atomic<std::shared_ptr<const Discovery>> g_discovery{std::make_shared<const Discovery>()};
std::atomic<std::shared_ptr<const Active>> g_active{std::make_shared<const Active>()};

// An entry is found when it is present with a non-null value; a value that is
// not text (a number typed without quotes) is shown in its JSON text form.
TextMap found_members(const json::object& o) {
    TextMap out;
    for (const auto& [key, value] : o) {
        // Leaving null out lets the lookup go on to the next map. An empty string is kept and
        // counts as found, so it is shown as it is and stops the search.
        if (value.is_null()) continue;
        out.insert_or_assign(std::string(key),
                             value.is_string() ? std::string(value.get_string()) : json::dump_line(value));
    }
    return out;
}

PackTexts pack_texts(const LocalePack& pack) { return {found_members(pack.phrases), found_members(pack.messages)}; }

// The pointer leads into the map, so a caller must hold the shared_ptr of the snapshot for as long
// as it uses the result.
const std::string* find_in(const TextMap& map, std::string_view key) {
    const auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

struct DiscoveredPack {
    std::filesystem::path path;
    LocalePack pack;
    std::int64_t order;
    std::string sort_name;
};

std::vector<DiscoveredPack> read_packs(const std::filesystem::path& folder) {
    std::vector<DiscoveredPack> packs;
    std::error_code ec;
    // The error_code overloads keep a missing or unreadable folder from throwing: the loop ends
    // and the packs read so far are returned.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const auto& path = it->path();
        std::error_code type_ec;
        if (path.extension() != ".json" || !it->is_regular_file(type_ec)) continue;
        LocalePack pack = read_locale_pack(path);
        const json::value* order = json::find(pack.meta, "order");
        // A pack without an order counts as 1000, so one with order 5 comes before it.
        const std::int64_t order_value = order ? json::int_of(*order, 1000) : 1000;
        std::string name = json::get_string(pack.meta, "name");
        if (name.empty()) name = path.stem().string();
        packs.push_back({path, std::move(pack), order_value, text::case_fold(name)});
    }
    // Directory order is unspecified, so the sort makes discovery repeatable. This matters beyond
    // the list shown, because later packs overwrite earlier ones in discover_languages(). Equal
    // orders fall back to the case-folded name and then to the path, which is unique.
    std::sort(packs.begin(), packs.end(), [](const DiscoveredPack& a, const DiscoveredPack& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.sort_name != b.sort_name) return a.sort_name < b.sort_name;
        return a.path < b.path;
    });
    return packs;
}

PackTexts read_pack_texts(const std::optional<std::filesystem::path>& folder, std::string_view code) {
    if (!folder) return {};
    return pack_texts(read_locale_pack(*folder / (std::string(code) + ".json")));
}

// The prefix rule: the first prefix that begins the value, translated, and
// the rest unchanged.
std::optional<std::string> prefix_translation(const Active& active, std::string_view value, bool use_english) {
    // With "Seçili: 3" the prefix "Seçili:" is looked up and " 3" is appended untouched. The first
    // prefix that fits decides, even when it has no translation; the result then equals the input.
    for (const char* prefix : UI_TEXT_PREFIXES) {
        const std::string_view p(prefix);
        if (!value.starts_with(p)) continue;
        const std::string* translated = find_in(active.pack.phrases, p);
        if (!translated && use_english) translated = find_in(active.fallback.phrases, p);
        return (translated ? *translated : std::string(p)) + std::string(value.substr(p.size()));
    }
    return std::nullopt;
}

// Messages go before phrases within a pack, and the whole active pack goes before English. Turkish
// is left out of the English step because its phrases are themselves the source texts, so a
// missing one must stay Turkish.
std::string find_template(const Active& active, std::string_view value) {
    if (const auto* t = find_in(active.pack.messages, value)) return *t;
    if (const auto* t = find_in(active.pack.phrases, value)) return *t;
    const bool use_english = active.code != "en" && active.code != "tr";
    if (use_english) {
        if (const auto* t = find_in(active.fallback.messages, value)) return *t;
        if (const auto* t = find_in(active.fallback.phrases, value)) return *t;
    }
    if (auto prefixed = prefix_translation(active, value, use_english)) return *prefixed;
    return std::string(value);
}

}  // namespace

LocalePack read_locale_pack(const std::filesystem::path& file) noexcept {
    try {
        std::error_code ec;
        // A missing file gives an empty pack with damaged false, so set_language() keeps that
        // language and lets the fallbacks supply the texts. Only a file that exists but cannot be
        // used sends it to Turkish.
        if (!std::filesystem::exists(file, ec)) return {};
        const json::value v = json::read_file(file);
        if (!v.is_object()) return LocalePack{{}, {}, {}, true};
        const json::object& o = v.get_object();
        return {json::get_object(o, "meta"), json::get_object(o, "phrases"), json::get_object(o, "messages"), false};
    } catch (...) {
        return LocalePack{{}, {}, {}, true};
    }
}

std::string normalize_code(std::string_view code) { return ascii_lower(text::trim_space(code)); }

bool is_supported(std::string_view code) {
    return std::any_of(SUPPORTED_LANGUAGES.begin(), SUPPORTED_LANGUAGES.end(),
                       [&](const LanguageEntry& e) { return e.code == code; });
}

std::string language_name(std::string_view code) {
    for (const auto& e : SUPPORTED_LANGUAGES) {
        if (e.code == code) return e.name;
    }
    return std::string(code);
}

LanguageList discover_languages(const std::filesystem::path& folder) {
    auto discovery = std::make_shared<Discovery>();
    // The new snapshot starts empty, so the configured folder has to be carried over. The folder
    // argument is only read from here, not remembered; configure() is what stores it.
    discovery->folder = g_discovery.load()->folder;
    LanguageList languages;
    for (const auto& found : read_packs(folder)) {
        std::string code = json::get_string(found.pack.meta, "code");
        code = normalize_code(code.empty() ? found.path.stem().string() : code);
        if (code.empty()) continue;
        std::string name = text::trim_space(json::get_string(found.pack.meta, "name"));
        if (name.empty()) name = code;
        // Two packs may claim the same code. The language keeps its first position in the list but
        // takes the name and meta of the later pack, while the texts of both stay in
        // discovery->packs.
        auto listed = std::find_if(languages.begin(), languages.end(),
                                   [&](const LanguageEntry& e) { return e.code == code; });
        if (listed == languages.end()) languages.push_back({code, name});
        else listed->name = name;
        discovery->meta.insert_or_assign(code, found.pack.meta);
        if (code == "tr") discovery->source_messages = found_members(found.pack.messages);
        discovery->packs.push_back(pack_texts(found.pack));
        for (const auto& [source, translation] : found.pack.phrases) {
            if (!translation.is_string() || translation.get_string().empty()) continue;
            discovery->all_reverse.insert_or_assign(std::string(translation.get_string()), std::string(source));
        }
    }
    // Turkish is listed even without a pack, at the end in that case, so that set_language() has a
    // language to fall back to after any discovery.
    if (std::none_of(languages.begin(), languages.end(), [](const LanguageEntry& e) { return e.code == "tr"; })) {
        languages.push_back({"tr", "Türkçe"});
        discovery->meta.insert_or_assign("tr", json::object{{"code", "tr"}, {"name", "Türkçe"}});
    }
    SUPPORTED_LANGUAGES.clear();
    SUPPORTED_LANGUAGES.insert(SUPPORTED_LANGUAGES.end(), languages.begin(), languages.end());
    g_discovery.store(std::move(discovery));
    return languages;
}

void configure(const std::filesystem::path& folder, std::string_view language_code) {
    auto discovery = std::make_shared<Discovery>(*g_discovery.load());
    // Must be stored before discover_languages(), which copies the folder from the current
    // snapshot into the new one.
    discovery->folder = folder;
    g_discovery.store(std::move(discovery));
    discover_languages(folder);
    auto active = std::make_shared<Active>(*g_active.load());
    // Must be stored before set_language(), which takes the fallback over from the active snapshot
    // and does not read the English pack itself.
    active->fallback = read_pack_texts(folder, "en");
    g_active.store(std::move(active));
    set_language(language_code);
}

void set_language(std::string_view requested) {
    const auto discovery = g_discovery.load();
    if (SUPPORTED_LANGUAGES.empty() && discovery->folder) discover_languages(*discovery->folder);
    std::string code = normalize_code(requested);
    if (!is_supported(code)) {
        if (is_supported("tr") || SUPPORTED_LANGUAGES.empty()) code = "tr";
        else code = SUPPORTED_LANGUAGES.front().code;
    }
    // Loaded again because the discovery above may have replaced the snapshot; the first pointer
    // would still show the old one.
    const auto current = g_discovery.load();
    auto read_pack = [&](const std::string& c) {
        return current->folder ? read_locale_pack(*current->folder / (c + ".json")) : LocalePack{};
    };
    LocalePack pack = read_pack(code);
    std::string damaged;
    // Turkish is exempt since there is nothing further to fall back to: a damaged Turkish pack is
    // used as an empty one, and damaged_pack() stays empty.
    if (pack.damaged && code != "tr") {
        // A damaged pack would show message keys: Turkish instead, and a note.
        damaged = code + ".json";
        code = "tr";
        pack = read_pack(code);
    }
    auto active = std::make_shared<Active>();
    active->code = code;
    active->damaged_pack = damaged;
    active->fallback = g_active.load()->fallback;
    active->pack = pack_texts(pack);
    active->reverse = current->all_reverse;
    // File order: a later pair wins. An empty translation never maps back, so
    // an empty displayed value stays empty instead of turning into a phrase.
    for (const auto& [source, translation] : pack.phrases) {
        if (translation.is_string() && !translation.get_string().empty()) active->reverse.insert_or_assign(std::string(translation.get_string()), std::string(source));
    }
    g_active.store(std::move(active));
}

std::string language() { return g_active.load()->code; }

std::string damaged_pack() { return g_active.load()->damaged_pack; }

json::object language_meta(std::optional<std::string_view> code) {
    const std::string key = code ? normalize_code(*code) : language();
    const auto discovery = g_discovery.load();
    const auto it = discovery->meta.find(key);
    return it == discovery->meta.end() ? json::object() : it->second;
}

std::string text(std::string_view value, const TextParams& params) {
    if (value.empty()) return {};
    const auto active = g_active.load();
    std::string tmpl = find_template(*active, value);
    // Without parameters the template is returned unprocessed, so "{{" stays doubled. A template
    // that cannot be filled is also returned raw, which shows its placeholders instead of losing
    // the sentence.
    if (params.empty()) return tmpl;
    if (auto filled = fill_template(tmpl, params)) return *filled;
    return tmpl;
}

// Searches only the messages of the Turkish pack; a phrase is already its own source text and
// falls through unchanged.
std::string source_text(std::string_view value) {
    const auto discovery = g_discovery.load();
    if (const auto* text = find_in(discovery->source_messages, value)) return *text;
    return std::string(value);
}

// Repeats are kept: two packs with the same translation give it twice, and within one pack the
// phrase comes before the message.
std::vector<std::string> texts_in_every_pack(std::string_view value) {
    std::vector<std::string> out;
    const auto discovery = g_discovery.load();
    for (const auto& pack : discovery->packs) {
        if (const auto* t = find_in(pack.phrases, value)) out.push_back(*t);
        if (const auto* t = find_in(pack.messages, value)) out.push_back(*t);
    }
    return out;
}

// Because the reverse map covers all packs, a text displayed in an earlier language still maps
// back after a switch.
std::string canonical(std::string_view value) {
    const auto active = g_active.load();
    if (const auto* source = find_in(active->reverse, value)) return *source;
    return std::string(value);
}

}  // namespace tessellor::i18n
