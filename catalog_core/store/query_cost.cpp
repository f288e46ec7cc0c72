/*
 * Estimates the points of a GraphQL query by parsing its text into a tree of fields and then
 * adding up costs over that tree. The reader goes through the text once with a single position,
 * taking page sizes from literals or from the variables. A syntax error marks the reader as failed
 * and moves it to the end of the text, which stops its loops. The cost functions then call one
 * another down the tree: a selection adds its fields, and a connection multiplies the cost of one
 * node by the page size.
 */
#include "catalog_core/store/query_cost.h"

#include "catalog_core/base/json_access.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>
#include <vector>

namespace tessellor {
namespace {

// One field of a selection, reduced to what its cost depends on.
struct CostField {
    // The real field name, not the alias; empty for a fragment.
    std::string name;
    std::optional<double> page;   // `first`/`last`, or the number of `ids`
    // Set together with `page`, which field_cost relies on when it reads the page without a check.
    bool by_ids = false;          // a list of nodes by id
    bool fragment = false;        // an inline fragment (`... on Type`)
    // Empty for a field without braces, which is how a scalar is told from an object.
    std::vector<CostField> selection;
};

// A recursive descent parser that keeps only what the cost needs. It holds a view of the text and
// a reference to the variables, so both must outlive it.
class Reader {
public:
    Reader(std::string_view text, const json::object& variables) : text_(text), variables_(variables) {}

    // The operation's selection, or nothing when the text does not parse.
    std::optional<std::vector<CostField>> operation() {
        // Skip the operation's name and variable definitions.
        int parens = 0;
        // A brace inside the parentheses belongs to a variable's default value, as in `($f: Filter
        // = {a: 1})`, so only a brace at depth 0 opens the selection.
        while (!at_end()) {
            const char c = peek();
            if (c == '(') ++parens;
            if (c == ')') --parens;
            if (c == '{' && parens == 0) break;
            next_token();
        }
        if (at_end()) return std::nullopt;
        auto selection = selection_set();
        if (!ok_) return std::nullopt;
        return selection;
    }

private:
    bool at_end() {
        skip_ignored();
        return pos_ >= text_.size();
    }
    // Moves past blanks and comments first, leaving the position on the start of a token; the
    // callers that then look at the raw text depend on this.
    char peek() {
        skip_ignored();
        return pos_ < text_.size() ? text_[pos_] : '\0';
    }
    // Commas are skipped like blanks, as GraphQL treats them, so no list or argument code has to
    // handle them.
    void skip_ignored() {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == '#') {
                while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
            } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',') {
                ++pos_;
            } else {
                return;
            }
        }
    }
    static bool name_char(char c) {
        return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    }
    bool expect(char c) {
        if (peek() != c) return fail();
        ++pos_;
        return true;
    }
    // Jumping to the end makes peek() return a null character, and with ok_ false the parsing
    // loops end. It returns false so that expect() can pass the result straight on.
    bool fail() {
        ok_ = false;
        pos_ = text_.size();
        return false;
    }
    std::string name() {
        skip_ignored();
        const std::size_t start = pos_;
        while (pos_ < text_.size() && name_char(text_[pos_])) ++pos_;
        if (start == pos_) fail();
        return std::string(text_.substr(start, pos_ - start));
    }
    // Any one token; used only to skip the operation's head.
    void next_token() {
        // Strings are skipped whole, so a brace or parenthesis inside one does not disturb the
        // count in operation().
        const char c = peek();
        if (name_char(c)) {
            name();
        } else if (c == '"') {
            string_value();
        } else {
            ++pos_;
        }
    }
    void string_value() {
        // Block strings are tested first, because the ordinary rule would read the opening three
        // quotes as an empty string and the start of another.
        if (text_.substr(pos_, 3) == "\"\"\"") {
            const auto end = text_.find("\"\"\"", pos_ + 3);
            pos_ = end == std::string_view::npos ? text_.size() : end + 3;
            return;
        }
        for (++pos_; pos_ < text_.size() && text_[pos_] != '"'; ++pos_) {
            // Steps over the escaped character, so `\"` does not end the string.
            if (text_[pos_] == '\\') ++pos_;
        }
        ++pos_;
    }

    // An argument value: a number, a list (its length), a variable, or
    // anything else (which counts for nothing).
    json::value value() {
        const char c = peek();
        if (c == '$') {
            ++pos_;
            // The name is looked up without its `$`. A variable bound to a list of 50 ids comes
            // back as that array, and size_of later gives 50; an absent one gives null.
            const auto* v = json::find(variables_, name());
            return v ? *v : json::value(nullptr);
        }
        if (c == '[') {
            ++pos_;
            // Only the length matters later: `["a", "b"]` becomes two nulls, which still count as
            // 2.
            json::array items;
            while (ok_ && peek() != ']') items.push_back(value());
            expect(']');
            return items;
        }
        // The content is parsed only to find the closing brace; an object never gives a size.
        if (c == '{') {
            ++pos_;
            while (ok_ && peek() != '}') {
                name();
                expect(':');
                value();
            }
            expect('}');
            return nullptr;
        }
        if (c == '"') {
            string_value();
            return nullptr;
        }
        if (c == '-' || (c >= '0' && c <= '9')) {
            const std::size_t start = pos_;
            while (pos_ < text_.size() && (name_char(text_[pos_]) || text_[pos_] == '-' || text_[pos_] == '.' ||
                                           text_[pos_] == '+')) {
                ++pos_;
            }
            double number = 0;
            const auto digits = text_.substr(start, pos_ - start);
            if (std::from_chars(digits.data(), digits.data() + digits.size(), number).ec == std::errc()) return number;
            return nullptr;
        }
        name();  // true, false, null or an enum value
        return nullptr;
    }

    static std::optional<double> size_of(const json::value& v) {
        if (v.is_array()) return static_cast<double>(v.get_array().size());
        if (v.is_int64()) return static_cast<double>(v.get_int64());
        if (v.is_uint64()) return static_cast<double>(v.get_uint64());
        if (v.is_double()) return v.get_double();
        return std::nullopt;
    }

    // Called after the field's name is set, because `ids` counts only on a field named `nodes`.
    void arguments(CostField& field) {
        if (peek() != '(') return;
        ++pos_;
        while (ok_ && peek() != ')') {
            const std::string key = name();
            expect(':');
            const json::value v = value();
            if (key == "first" || key == "last") {
                // With both arguments the larger counts: `first: 10, last: 50` gives 50. A size
                // that cannot be read makes the page 1, unless an earlier argument already set
                // one.
                if (auto n = size_of(v)) field.page = std::max(field.page.value_or(0), *n);
                else if (!field.page) field.page = 1;
            } else if (key == "ids" && field.name == "nodes") {
                field.page = size_of(v).value_or(0);
                field.by_ids = true;
            }
        }
        expect(')');
    }

    // The arguments go into a throwaway field, so they cannot change the page of the real one. The
    // field is counted whatever its directives say.
    void directives() {
        while (ok_ && peek() == '@') {
            ++pos_;
            name();
            CostField ignored;
            arguments(ignored);
        }
    }

    std::vector<CostField> selection_set() {
        std::vector<CostField> out;
        if (!expect('{')) return out;
        while (ok_ && peek() != '}') {
            CostField field;
            if (text_.substr(pos_, 3) == "...") {
                pos_ += 3;
                // The character after `on` must end the word, otherwise a spread such as
                // `...onSale` would be taken for a type condition.
                if (peek() == 'o' && text_.substr(pos_, 2) == "on" && (pos_ + 2 >= text_.size() || !name_char(text_[pos_ + 2]))) {
                    pos_ += 2;
                    name();
                } else if (peek() != '{' && peek() != '@') {
                    name();  // a spread of a named fragment: not used by the program's documents
                    directives();
                    continue;
                }
                field.fragment = true;
                directives();
                field.selection = selection_set();
            } else {
                field.name = name();
                if (peek() == ':') {
                    ++pos_;
                    // What came before the colon was an alias. The cost rules look for `nodes`,
                    // `edges` and `node`, so the real name replaces it.
                    field.name = name();
                }
                arguments(field);
                directives();
                if (peek() == '{') field.selection = selection_set();
            }
            out.push_back(std::move(field));
        }
        expect('}');
        return out;
    }

    std::string_view text_;
    const json::object& variables_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

// Declared ahead because the three cost functions call each other in a circle.
double selection_cost(const std::vector<CostField>& selection);

// The cost of one node of a connection: the object under `nodes`, or under
// `edges` → `node`; `pageInfo` is free.
double node_cost(const CostField& connection) {
    // The first `nodes`, or `edges` holding a `node`, decides the cost. With neither, a node
    // counts as 1.
    for (const auto& child : connection.selection) {
        if (child.name == "nodes") return 1 + selection_cost(child.selection);
        if (child.name == "edges") {
            for (const auto& edge : child.selection) {
                if (edge.name == "node") return 1 + selection_cost(edge.selection);
            }
        }
    }
    return 1;
}

// The order of the tests matters: a list by ids also has a page, so it must be caught before the
// connection rule. For `products(first: 10) { nodes { id variants(first: 5) { nodes { id } } } }`,
// variants cost 2 + 5 * 1 = 7, one product 1 + 7 = 8, and the whole 2 + 10 * 8 = 82.
double field_cost(const CostField& field) {
    if (field.selection.empty()) return 0;
    if (field.by_ids) return *field.page * (1 + selection_cost(field.selection));
    if (field.page) return 2 + *field.page * node_cost(field);
    return 1 + selection_cost(field.selection);
}

double selection_cost(const std::vector<CostField>& selection) {
    double fields = 0, dearest_fragment = 0;
    for (const auto& field : selection) {
        // Fragments compete instead of adding up: beside fields costing 2, fragments of 3 and 7
        // give 2 + 7 = 9.
        if (field.fragment) dearest_fragment = std::max(dearest_fragment, selection_cost(field.selection));
        else fields += field_cost(field);
    }
    return fields + dearest_fragment;
}

}  // namespace

double estimated_query_cost(const std::string& document, const json::object& variables) {
    Reader reader(document, variables);
    const auto selection = reader.operation();
    return selection ? selection_cost(*selection) : 0;
}

}  // namespace tessellor
