/*
 * Turns smart collection rules into one-line texts that a person can edit, and reads such lines
 * back into rule objects. Writing looks the column and relation up in two word tables and quotes
 * the value where needed. Reading cuts a cell into lines outside quotes, folds each line, and
 * splits it at a known field word or else at its earliest relation token; the field part is then
 * mapped to a rule column. Matching runs on folded text, while field and value are cut from the
 * typed text through stored offsets. An unreadable line throws, so no partial rule list comes
 * back.
 */
#include "catalog_core/collections/collection_rule_text.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/collections/collection_labels.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/store/shopify_error.h"
#include "catalog_core/text/ascii_text.h"
#include "catalog_core/text/normalizers.h"
#include "catalog_core/text/unicode_text.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace tessellor {
namespace {

constexpr const char* MATCH_ALL = "TÜMÜ";
constexpr const char* MATCH_ANY = "HERHANGİ BİRİ";

// A line folded for matching (Turkish letters to ASCII, marks dropped, case
// folded, runs of blanks made one) with, for each folded byte, the offset of
// the typed character it came from; origin.back() is the typed text's end.
struct FoldedLine {
    std::string text;
    // One entry longer than text, so the offset at text.size() is valid too and a match that ends
    // the line can be cut like one in the middle.
    std::vector<std::size_t> origin;
};

// Folds one code point at a time so that each folded byte can be traced to its source. In "Başlık"
// the ş and the ı take two bytes each but fold to one, so "baslik" gets the offsets 0, 1, 2, 4, 5,
// 7.
FoldedLine fold_line(const std::string& typed) {
    FoldedLine out;
    int32_t i = 0;
    const auto length = static_cast<int32_t>(typed.size());
    while (i < length) {
        const int32_t start = i;
        UChar32 c = 0;
        U8_NEXT(typed.data(), i, length, c);
        std::string folded;
        if (c >= 0 && text::is_unicode_space(static_cast<char32_t>(c))) {
            // Leading and repeated blanks are skipped, so tokens with single blanks around them
            // match however the line was spaced.
            if (out.text.empty() || out.text.back() == ' ') continue;
            folded = " ";
        } else {
            folded = choice_key(std::string_view(typed).substr(static_cast<std::size_t>(start),
                                                                static_cast<std::size_t>(i - start)));
        }
        out.text += folded;
        // A character that folds to nothing adds no offset, and one that folds to several bytes
        // repeats its start.
        out.origin.insert(out.origin.end(), folded.size(), static_cast<std::size_t>(start));
    }
    out.origin.push_back(typed.size());
    return out;
}

// The empty test is needed because all_of is true for an empty range.
bool is_symbol(std::string_view token) {
    return !token.empty() && std::all_of(token.begin(), token.end(), [](char c) {
               return c == '=' || c == '!' || c == '<' || c == '>';
           });
}

// A word in the interface language, its Turkish source and its text in every
// installed pack, each once, non-empty.
std::vector<std::string> forms_of(std::string_view word) {
    std::vector<std::string> forms;
    const auto add = [&forms](std::string form) {
        form = text::trim_space(form);
        // Duplicates are dropped by exact text, so forms that differ only in case both stay;
        // callers fold them when they compare.
        if (!form.empty() && std::find(forms.begin(), forms.end(), form) == forms.end()) forms.push_back(form);
    };
    add(ui_text(word));
    add(std::string(word));
    for (auto& text : i18n::texts_in_every_pack(word)) add(std::move(text));
    return forms;
}

// The relation views a key of the constexpr table, which lives as long as the program, so a Split
// that takes it over stays valid after the token list is gone.
struct Token {
    std::string_view relation;
    std::string typed;   // as written (symbols)
    std::string folded;  // for word tokens
    bool symbol = false;
};

// Every relation token, longest first; equal lengths keep the table order.
std::vector<Token> relation_tokens() {
    std::vector<Token> tokens;
    for (const auto& row : RULE_REL_TO_TR) {
        for (const auto& form : forms_of(row.word)) {
            Token t{row.key, form, choice_key(form), is_symbol(form)};
            // An empty needle would match at any position, so a word that folds to nothing is left
            // out.
            if (!t.symbol && t.folded.empty()) continue;
            tokens.push_back(std::move(t));
        }
    }
    // Symbols are measured as typed and words as folded, the same texts the splitters search for.
    // "!=" (2) therefore comes before "=" (1), and a long word before a shorter one that begins
    // it.
    std::stable_sort(tokens.begin(), tokens.end(), [](const Token& a, const Token& b) {
        return (a.symbol ? a.typed.size() : a.folded.size()) > (b.symbol ? b.typed.size() : b.folded.size());
    });
    return tokens;
}

// The rule column of a field text: a field word in any installed language,
// or a Shopify rule column written by its own name.
std::optional<std::string> column_of_field(const std::string& field) {
    // Both sides are folded, so "baslik" and "BAŞLIK" name the same column.
    const std::string key = choice_key(field);
    for (const auto& row : RULE_FIELD_TO_TR) {
        for (const auto& form : forms_of(row.word)) {
            if (choice_key(form) == key) return std::string(row.key);
        }
    }
    // No field word matched, so the text is tried as a column name: "variant title" becomes
    // VARIANT_TITLE, which is in the known list.
    std::string column = ascii_upper(ascii_fold(clean_visible_text(field)));
    std::replace(column.begin(), column.end(), ' ', '_');
    if (std::find(KNOWN_RULE_COLUMNS.begin(), KNOWN_RULE_COLUMNS.end(), column) != KNOWN_RULE_COLUMNS.end()) return column;
    for (const auto& row : COLLECTION_RULE_TYPE_LABELS) {
        if (row.key == column) return column;
    }
    return std::nullopt;
}

bool needs_value(std::string_view relation) { return !relation_takes_no_value(relation); }

// Takes off the outer quotes and turns each doubled inner quote into one: "a""b" gives a"b. Text
// without a quote at both ends comes back unchanged.
std::string unquoted(std::string value) {
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') return value;
    std::string inner;
    for (std::size_t i = 1; i + 1 < value.size(); ++i) {
        inner.push_back(value[i]);
        // The last test keeps the closing quote from counting as the second half of a pair.
        if (value[i] == '"' && value[i + 1] == '"' && i + 2 < value.size()) ++i;
    }
    return inner;
}

// Adds quotes where reading would otherwise split the line, trim the value or strip its own
// leading quote: a;b is written as "a;b", while 5 cm stays bare.
std::string quoted_if_needed(const std::string& value) {
    const bool needs = value.find_first_of(";\n\r") != std::string::npos || text::trim_space(value) != value ||
                       (!value.empty() && value.front() == '"');
    if (!needs) return value;
    std::string out = "\"";
    for (char c : value) {
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

struct Split {
    std::string field;
    std::string_view relation;
    std::string value;
};

// Keeps a word token from matching the beginning of a longer word, as "var" would in "vary".
bool word_ends_at(const std::string& folded, std::size_t end) {
    return end == folded.size() || folded[end] == ' ';
}

// A known field word at the start of the line with a relation token right
// after it: the value is all the rest, whatever words it holds.
std::optional<Split> split_after_field_word(const std::string& typed, const FoldedLine& f,
                                            const std::vector<Token>& tokens) {
    std::size_t field_end = 0;
    for (const auto& row : RULE_FIELD_TO_TR) {
        for (const auto& form : forms_of(row.word)) {
            const std::string ff = choice_key(form);
            // With field_end at 0 this also rejects a form that folds to nothing; later, only a
            // longer word can replace the one found.
            if (ff.size() <= field_end || f.text.compare(0, ff.size(), ff) != 0) continue;
            // A symbol may touch the field word, so "Etiket=yaz" is read like "Etiket = yaz".
            if (ff.size() == f.text.size() || f.text[ff.size()] == ' ' || is_symbol(f.text.substr(ff.size(), 1))) {
                field_end = ff.size();
            }
        }
    }
    if (field_end == 0) return std::nullopt;
    std::size_t at = field_end;
    while (at < f.text.size() && f.text[at] == ' ') ++at;
    for (const auto& t : tokens) {
        const std::string& needle = t.symbol ? t.typed : t.folded;
        if (f.text.compare(at, needle.size(), needle) != 0) continue;
        const std::size_t end = at + needle.size();
        if (!t.symbol && !word_ends_at(f.text, end)) continue;
        // In "Başlık içerir Jel" the token ends at folded offset 13, which maps to typed byte 16,
        // so the value is cut as "Jel" with its capital kept.
        std::string value = text::trim_space(std::string_view(typed).substr(f.origin[end]));
        // A relation without a value has to end the line; if text follows, the remaining tokens
        // are tried and then the caller's second splitter.
        if (!needs_value(t.relation) && !value.empty()) continue;
        return Split{text::trim_space(std::string_view(typed).substr(0, f.origin[field_end])), t.relation,
                     std::move(value)};
    }
    return std::nullopt;
}

// Otherwise the earliest token of the line (the longer one at one place):
// symbols as typed after the first character, word tokens between blanks,
// "var" and "yok" only at the end.
std::optional<Split> split_at_first_token(const std::string& typed, const FoldedLine& f,
                                          const std::vector<Token>& tokens) {
    std::optional<Split> best;
    std::size_t best_at = std::string::npos;
    for (const auto& t : tokens) {
        std::size_t at = std::string::npos;
        std::size_t end = 0;
        if (t.symbol) {
            // Searching from the second byte leaves at least one byte for the field.
            const std::size_t found = typed.find(t.typed, 1);
            if (found != std::string::npos) {
                at = found;
                end = found + t.typed.size();
            }
        } else if (!needs_value(t.relation)) {
            const std::string tail = " " + t.folded;
            // The size test asks for text before the blank, so a line that is nothing but "var"
            // does not match.
            if (f.text.size() > tail.size() && f.text.compare(f.text.size() - tail.size(), tail.size(), tail) == 0) {
                at = f.origin[f.text.size() - tail.size() + 1];
                end = typed.size();
            }
        } else {
            // The blanks are part of the search: found + 1 is the first byte of the word, and
            // adding its length gives the blank after it. Both are mapped to typed offsets.
            const std::size_t found = f.text.find(" " + t.folded + " ");
            if (found != std::string::npos) {
                at = f.origin[found + 1];
                end = f.origin[found + 1 + t.folded.size()];
            }
        }
        if (at == std::string::npos || at >= best_at) continue;  // longer tokens came first: they win a tie
        best_at = at;
        best = Split{text::trim_space(std::string_view(typed).substr(0, at)), t.relation,
                     text::trim_space(std::string_view(typed).substr(end))};
    }
    return best;
}

[[noreturn]] void refuse(std::string_view message, const TextParams& params = {}) {
    throw ShopifyError(ui_text(message, params));
}

}  // namespace

// A column or relation that is not in the tables is written by its own key. The rule TAG, EQUALS,
// yaz becomes "Etiket = yaz" in Turkish; a relation without a value drops the condition.
std::string rule_to_simple_line(const json::object& rule) {
    const std::string column = json::get_string(rule, "column");
    const std::string relation = json::get_string(rule, "relation");
    std::string field = column;
    for (const auto& row : RULE_FIELD_TO_TR) {
        if (row.key == column) field = ui_text(row.word);
    }
    std::string token = relation;
    for (const auto& row : RULE_REL_TO_TR) {
        if (row.key == relation) token = ui_text(row.word);
    }
    if (!needs_value(relation)) return text::trim_space(field + " " + token);
    return text::trim_space(field + " " + token + " " + quoted_if_needed(json::get_string(rule, "condition")));
}

std::string rules_to_simple_text(const json::object& rule_set) {
    std::string text;
    for (const auto& rule : json::get_array(rule_set, "rules")) {
        if (!rule.is_object()) continue;
        if (!text.empty()) text += "\n";
        text += rule_to_simple_line(rule.get_object());
    }
    return text;
}

std::string rules_to_simple_text(const json::value* rule_set) {
    return rule_set && rule_set->is_object() ? rules_to_simple_text(rule_set->get_object()) : std::string();
}

json::object parse_simple_rule_line(std::string_view line) {
    // The folded offsets refer to this trimmed text, so it has to be made before folding, and both
    // splitters must be given the same string.
    const std::string typed = text::trim_space(text::valid_utf8(line));
    if (typed.empty()) refuse("Boş koşul satırı.");
    const FoldedLine folded = fold_line(typed);
    const std::vector<Token> tokens = relation_tokens();
    std::optional<Split> split = split_after_field_word(typed, folded, tokens);
    if (!split) split = split_at_first_token(typed, folded, tokens);
    if (!split || split->field.empty()) refuse("Koşul anlaşılamadı. Örnek: Etiket = Quorvel veya Başlık içerir Jel");
    const std::optional<std::string> column = column_of_field(split->field);
    if (!column) refuse("Koşul alanı tanınmadı: {field}", {{"field", split->field}});
    // Quotes come off before the empty test, so a value of two bare quotes is refused as empty as
    // well.
    std::string value = unquoted(split->value);
    if (needs_value(split->relation) && value.empty()) refuse("Koşul değeri boş olamaz.");
    if (!needs_value(split->relation)) value.clear();
    return json::object{{"column", *column}, {"relation", std::string(split->relation)}, {"condition", value}};
}

// Scans bytes, which is enough because no byte of a multi-byte UTF-8 character equals a quote or a
// separator. The cell Etiket = "a;b"; Stok > 5 gives two rules, the first with the value a;b.
json::array simple_text_to_rules(std::string_view text) {
    json::array rules;
    std::string line;
    bool in_quotes = false;
    const auto flush = [&] {
        if (!text::trim_space(line).empty()) rules.push_back(parse_simple_rule_line(line));
        line.clear();
    };
    for (char c : text) {
        // A doubled inner quote flips the state twice and leaves it as it was. The quotes stay in
        // the line for unquoted to remove.
        if (c == '"') in_quotes = !in_quotes;
        // CR LF ends the line at the CR; the LF then flushes an empty line, which adds no rule.
        if (!in_quotes && (c == ';' || c == '\n' || c == '\r')) {
            flush();
            continue;
        }
        line.push_back(c);
    }
    flush();
    return rules;
}

std::string match_to_tr(const json::value* rule_set) {
    if (!rule_set || !rule_set->is_object()) return {};
    return ui_text(json::get_bool(rule_set->get_object(), "appliedDisjunctively") ? MATCH_ANY : MATCH_ALL);
}

std::string match_from_excel(std::string_view cell) {
    const std::string trimmed = text::trim_space(cell);
    const std::string key = choice_key(canonical_ui_text(trimmed));
    if (key.empty() || key == "all" || key == "tumu") return "ALL";
    if (key == "any" || key == "herhangibiri" || key == "herhangi biri") return "ANY";
    // The translations of TÜMÜ are tried before those of HERHANGİ BİRİ, so a word that served both
    // would read as ALL.
    for (const auto& form : forms_of(MATCH_ALL)) {
        if (choice_key(form) == key) return "ALL";
    }
    for (const auto& form : forms_of(MATCH_ANY)) {
        if (choice_key(form) == key) return "ANY";
    }
    refuse("Eşleşme yalnız TÜMÜ veya HERHANGİ BİRİ olabilir.");
}

// Each rule gets the same three keys in the same order, so two results can be compared directly
// whatever else their sources carried.
json::array plain_rules(const json::array& rules) {
    json::array out;
    for (const auto& rule : rules) {
        if (!rule.is_object()) continue;
        json::object plain;
        for (const char* field : {"column", "relation", "condition"}) plain[field] = json::get_string(rule.get_object(), field);
        out.push_back(std::move(plain));
    }
    return out;
}

}  // namespace tessellor
