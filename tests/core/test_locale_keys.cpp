// Every message key the program's sources pass to the lookup needs a text in
// the built Turkish and English packs. Keys are found as string literals of
// the form area.name (lower case, dotted) anywhere in the code, outside
// comments and raw strings, so keys handed through helpers are checked too.
// File names and host names are not keys; a line holding the marker
// "tl-not-a-key" is skipped for the rare dotted literal that is no key.
#include "catalog_core/base/constants.h"
#include "catalog_core/text/ascii_text.h"
#include "catalog_core/i18n/dynamic_ui_patterns.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/i18n/i18n_template.h"
#include "catalog_core/base/json_access.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

namespace tessellor {
namespace {

namespace fs = std::filesystem;

// Keeps the place beside the key so that a failed check can name the line to look at. A key used
// in two places gives two entries.
struct FoundKey {
    std::string key;
    std::string where;  // file:line
};

// File and host names such as "file.json" have the same shape as a key, so the last part decides.
// A message key must not end in one of these words, or it goes unchecked. The transparent
// comparison lets contains() take a string_view.
const std::set<std::string, std::less<>> NOT_KEY_SUFFIXES = {
    "json", "jsonl", "sqlite3", "ico", "png", "svg", "txt", "xlsx", "xls", "csv", "log", "ps1", "exe", "bat",
    "html", "htm", "md", "gql", "graphql", "py", "sh", "bak", "tmp", "wal", "shm", "zip", "com", "co", "io",
    "net", "org", "dev", "app", "test", "local", "cpp", "h",
};

bool looks_like_key(std::string_view s) {
    if (s.empty() || s.front() < 'a' || s.front() > 'z') return false;
    // True at the start and after each dot, that is, while the current part is still empty. This
    // refuses "a..b" in the loop and "a." after it.
    bool segment_start = true;
    size_t dots = 0;
    for (char c : s) {
        if (c == '.') {
            if (segment_start) return false;
            ++dots;
            segment_start = true;
            continue;
        }
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
        segment_start = false;
    }
    // At least one dot is needed, so a plain word such as "products" is no key.
    if (dots == 0 || segment_start) return false;
    return !NOT_KEY_SUFFIXES.contains(s.substr(s.rfind('.') + 1));
}

// The string literals of one C++ source with their line numbers; comments,
// character literals and raw strings are passed over.
std::vector<std::pair<std::string, int>> string_literals(const std::string& src) {
    std::vector<std::pair<std::string, int>> out;
    int line = 1;
    // Each branch leaves i on the last character it has used up, because the loop then steps one
    // further. Literals are listed one by one, so adjacent ones that C++ would join stay separate.
    for (size_t i = 0; i < src.size(); ++i) {
        const char c = src[i];
        if (c == '\n') ++line;
        else if (c == '/' && i + 1 < src.size() && src[i + 1] == '/') {
            while (i < src.size() && src[i] != '\n') ++i;
            // Steps back so that the next turn meets the line break itself and counts it.
            --i;
        } else if (c == '/' && i + 1 < src.size() && src[i + 1] == '*') {
            const size_t end = src.find("*/", i + 2);
            const size_t stop = end == std::string::npos ? src.size() : end + 2;
            // The jump to the end passes over the line breaks inside the comment, so they are
            // counted here. Without this, later literals would get too small a line number.
            for (size_t k = i; k < stop; ++k) line += src[k] == '\n';
            i = stop - 1;
        } else if (c == 'R' && i + 1 < src.size() && src[i + 1] == '"' &&
                   (i == 0 || !(ascii_is_alnum(src[i - 1]) || src[i - 1] == '_') ||
                    src[i - 1] == '8' || src[i - 1] == 'u' || src[i - 1] == 'U' || src[i - 1] == 'L')) {
            // Between the quote and the bracket stands the delimiter. For R"gql( it is gql, so the
            // closing text becomes )gql" and a plain quote inside the raw string does not end it.
            const size_t open = src.find('(', i + 2);
            if (open == std::string::npos) break;
            std::string closing(1, ')');
            closing.append(src, i + 2, open - i - 2);
            closing.push_back('"');
            const size_t end = src.find(closing, open);
            const size_t stop = end == std::string::npos ? src.size() : end + closing.size();
            for (size_t k = i; k < stop; ++k) line += src[k] == '\n';
            i = stop - 1;
        } else if (c == '\'') {
            // Without this branch the quote in '"' would open a string and turn code and text
            // around from there on. A backslash takes the next character with it, so '\'' ends at
            // its third quote.
            size_t k = i + 1;
            while (k < src.size() && src[k] != '\'' && src[k] != '\n') k += src[k] == '\\' ? 2 : 1;
            i = k;
        } else if (c == '"') {
            std::string literal;
            size_t k = i + 1;
            while (k < src.size() && src[k] != '"' && src[k] != '\n') {
                // The backslash is kept, so the result is the spelling in the source and not the
                // value. A literal with an escape therefore never passes as a key.
                if (src[k] == '\\' && k + 1 < src.size()) literal.push_back(src[k++]);
                literal.push_back(src[k++]);
            }
            out.emplace_back(literal, line);
            i = k;
        }
    }
    return out;
}

std::vector<FoundKey> keys_in_sources() {
    std::vector<FoundKey> found;
    for (const char* area : {"catalog_core", "desktop", "shopify_manager"}) {
        const fs::path root = fs::path(TL_SOURCE_DIR) / area;
        if (!fs::exists(root)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            const auto ext = entry.path().extension();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            // The file is read whole because block comments and raw strings can run over several
            // lines. The separate list of lines serves the marker check.
            std::stringstream buffer;
            buffer << in.rdbuf();
            const std::string src = buffer.str();
            std::vector<std::string> lines;
            std::istringstream line_stream(src);
            for (std::string l; std::getline(line_stream, l);) lines.push_back(l);
            for (const auto& [literal, line] : string_literals(src)) {
                if (!looks_like_key(literal)) continue;
                // Line numbers start at 1 and the list at 0. The marker is looked up in the full
                // source line, comments included, and exempts every literal that starts on that
                // line.
                if (line - 1 < static_cast<int>(lines.size()) && lines[line - 1].find("tl-not-a-key") != std::string::npos)
                    continue;
                found.push_back({literal, fs::relative(entry.path(), TL_SOURCE_DIR).string() + ":" + std::to_string(line)});
            }
        }
    }
    return found;
}

// Reads the pack from the locale folder by its code, "tr" giving tr.json, and returns only the
// keyed messages, not the phrases.
json::object built_messages(const char* code) {
    const auto pack = i18n::read_locale_pack(app_paths().LOCALES_DIR / (std::string(code) + ".json"));
    return pack.messages;
}

TEST(LocaleKeys, ScannerFindsKeysOnlyInCode) {
    const std::string src = "ui_text(\"a.b\"); // ui_text(\"c.d\")\n/* \"e.f\" */ x(R\"gql(\"g.h\")gql\", \"i.j\");\n"
                            "char q = '\"'; f(\"file.json\", \"Sentence. Two\", \"k.l_m\");";
    std::vector<std::string> keys;
    for (const auto& [literal, line] : string_literals(src)) {
        if (looks_like_key(literal)) keys.push_back(literal + "@" + std::to_string(line));
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"a.b@1", "i.j@2", "k.l_m@3"}));
}

TEST(LocaleKeys, EveryKeyInTheSourcesHasTurkishAndEnglishTexts) {
    const json::object tr = built_messages("tr");
    const json::object en = built_messages("en");
    const auto found = keys_in_sources();
    // Without a lower bound, a scan that found no files would leave the loop below empty and the
    // test would pass.
    EXPECT_GE(found.size(), dynamic_ui_patterns().size());  // the scan sees the table at least
    for (const auto& k : found) {
        EXPECT_TRUE(tr.contains(k.key)) << k.key << " (" << k.where << ") has no Turkish text";
        EXPECT_TRUE(en.contains(k.key)) << k.key << " (" << k.where << ") has no English text";
    }
}

TEST(LocaleKeys, DynamicSentenceKeysCarryTheirPlaceholdersInEveryPack) {
    const json::object tr = built_messages("tr");
    for (const auto& entry : fs::directory_iterator(app_paths().LOCALES_DIR)) {
        const auto pack = i18n::read_locale_pack(entry.path());
        for (const auto& row : dynamic_ui_patterns()) {
            // Turkish is the source language of these sentences: its pack must repeat the table's
            // sentence exactly. That already covers the placeholders, so the checks below are for
            // the other packs.
            if (entry.path().stem() == "tr") {
                EXPECT_EQ(json::get_string(pack.messages, row.message_key), row.sentence) << row.message_key;
                continue;
            }
            const std::string tmpl = json::get_string(pack.messages, row.message_key);
            // An absent key reads as empty text. The test stops here, since an empty template has
            // no placeholders to check.
            ASSERT_FALSE(tmpl.empty()) << entry.path() << " lacks " << row.message_key;
            TextParams params;
            // The values do not matter, only the names. Filling must succeed with the names of
            // this row alone, and the loop below checks the other direction, that the translation
            // has dropped none of them.
            for (const auto& p : row.placeholders) params.emplace(std::string(p.name), std::string("x"));
            EXPECT_TRUE(i18n::fill_template(tmpl, params).has_value()) << entry.path() << " " << row.message_key;
            for (const auto& p : row.placeholders) {
                EXPECT_NE(tmpl.find(std::string("{") + p.name + "}"), std::string::npos)
                    << entry.path() << " " << row.message_key << " misses {" << p.name << "}";
            }
        }
    }
}

TEST(LocaleKeys, EnglishTranslatesTheStatusPrefixes) {
    const auto en = i18n::read_locale_pack(app_paths().LOCALES_DIR / "en.json");
    // The prefixes are looked up among the phrases, by their own text, and not among the keyed
    // messages.
    for (const char* prefix : i18n::UI_TEXT_PREFIXES) EXPECT_TRUE(en.phrases.contains(prefix)) << prefix;
}

}  // namespace
}  // namespace tessellor
