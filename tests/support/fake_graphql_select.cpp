/*
 * Turns query text into a tree of GqlField and shapes stored JSON records to fit it.
 * parse_query_selection runs a one-pass recursive-descent parser that puts variable values in
 * place as it reads, so the tree holds plain values. Projector then walks tree and record
 * together: project builds one object, project_value decides how a member is treated, and
 * connection cuts a page out of a list, each calling back into project for nested objects. Paging
 * keeps no state between calls, because the position travels in the cursor text.
 */
#include "tests/support/fake_graphql_select.h"
#include "catalog_core/base/numbers.h"
#include "catalog_core/text/ascii_text.h"

#include "catalog_core/base/json_access.h"

#include <cctype>

namespace tessellor::testing {
namespace {

// Holds references to the text and the variables, so both must outlive it. pos_ is its only
// changing state and moves forward only; there is no backtracking.
class Parser {
public:
    Parser(const std::string& text, const json::object& variables) : s_(text), vars_(variables) {}

    std::vector<GqlField> document() {
        skip();
        // The keyword is required: a shorthand document that opens with a brace already fails in
        // word().
        if (word() != "query") fail("expected a query operation");
        skip();
        if (pos_ < s_.size() && is_name_start(s_[pos_])) word();  // operation name
        skip();
        // The definitions are passed over unread; values come only from the variables map.
        if (peek('(')) skip_balanced('(', ')');  // variable definitions
        return selection_set();
    }

private:
    static bool is_name_start(char c) { return ascii_is_alpha(c) || c == '_'; }
    static bool is_name_char(char c) { return ascii_is_alnum(c) || c == '_'; }

    [[noreturn]] void fail(const std::string& what) const {
        throw GqlParseError("graphql: " + what + " at " + std::to_string(pos_));
    }
    // Commas count as white space, as in GraphQL, and a # comment runs to the end of its line.
    // peek, expect and word start here, so after a successful peek pos_ stands on the token
    // itself.
    void skip() {
        while (pos_ < s_.size()) {
            const char c = s_[pos_];
            if (ascii_is_space(c) || c == ',') ++pos_;
            else if (c == '#') { while (pos_ < s_.size() && s_[pos_] != '\n') ++pos_; }
            else break;
        }
    }
    bool peek(char c) { skip(); return pos_ < s_.size() && s_[pos_] == c; }
    void expect(char c) {
        if (!peek(c)) fail(std::string("expected '") + c + "'");
        ++pos_;
    }
    std::string word() {
        skip();
        const size_t start = pos_;
        while (pos_ < s_.size() && is_name_char(s_[pos_])) ++pos_;
        if (start == pos_) fail("expected a name");
        return s_.substr(start, pos_ - start);
    }
    // Must be entered with pos_ on the opening character: the first pass raises depth to 1, and
    // the loop ends just past the character that brings it back to 0.
    void skip_balanced(char open, char close) {
        int depth = 0;
        do {
            if (pos_ >= s_.size()) fail("unbalanced");
            if (s_[pos_] == open) ++depth;
            else if (s_[pos_] == close) --depth;
            ++pos_;
        } while (depth > 0);
    }

    // Consumes both braces and recurses for nested fields and fragments. At the end of the text
    // peek returns false and word() then throws, so an unclosed set ends in an error, not an
    // endless loop.
    std::vector<GqlField> selection_set() {
        expect('{');
        std::vector<GqlField> out;
        while (!peek('}')) {
            if (s_.compare(pos_, 3, "...") == 0) {
                pos_ += 3;
                if (word() != "on") fail("only inline fragments are supported");
                GqlField fragment;
                fragment.fragment_type = word();
                fragment.selection = selection_set();
                out.push_back(std::move(fragment));
                continue;
            }
            GqlField field;
            field.name = word();
            // A name turns out to be an alias only once the colon is seen: for "total: count",
            // "total" is read as the name, then moved to alias, and "count" becomes the name.
            if (peek(':')) {
                ++pos_;
                field.alias = field.name;
                field.name = word();
            }
            if (peek('(')) {
                ++pos_;
                while (!peek(')')) {
                    std::string name = word();
                    expect(':');
                    field.args.emplace_back(std::move(name), value());
                }
                ++pos_;
            }
            if (peek('{')) field.selection = selection_set();
            out.push_back(std::move(field));
        }
        ++pos_;
        return out;
    }

    // The first character decides the kind of value. List elements and object members come back
    // through here, so a variable nested inside them is replaced too.
    json::value value() {
        skip();
        if (pos_ >= s_.size()) fail("expected a value");
        const char c = s_[pos_];
        if (c == '$') {
            ++pos_;
            const auto* v = json::find(vars_, word());
            return v ? *v : json::value(nullptr);
        }
        if (c == '"') {
            std::string out;
            ++pos_;
            while (pos_ < s_.size() && s_[pos_] != '"') {
                // The character after a backslash is taken as it is, so an escaped quote does not
                // end the string.
                if (s_[pos_] == '\\' && pos_ + 1 < s_.size()) ++pos_;
                out.push_back(s_[pos_++]);
            }
            ++pos_;
            return json::value(out);
        }
        if (c == '{') {
            ++pos_;
            json::object o;
            while (!peek('}')) {
                std::string k = word();
                expect(':');
                o[k] = value();
            }
            ++pos_;
            return o;
        }
        if (c == '[') {
            ++pos_;
            json::array a;
            while (!peek(']')) a.push_back(value());
            ++pos_;
            return a;
        }
        if (c == '-' || ascii_is_digit(c)) {
            const size_t start = pos_++;
            while (pos_ < s_.size() && (ascii_is_digit(s_[pos_]) || s_[pos_] == '.')) ++pos_;
            const std::string number = s_.substr(start, pos_ - start);
            // The integer reading is tried first so that a page size such as 10 stays a whole
            // number; floating point is the fallback.
            if (const auto whole = parse_int(number)) return json::value(*whole);
            if (const auto real = parse_double(number)) return json::value(*real);
            throw GqlParseError("graphql: bad number at " + std::to_string(start));
        }
        const std::string w = word();
        if (w == "true") return true;
        if (w == "false") return false;
        if (w == "null") return nullptr;
        // Enum values become strings, so a resolver cannot tell ACTIVE from "ACTIVE".
        return json::value(w);  // an enum value
    }

    const std::string& s_;
    const json::object& vars_;
    size_t pos_ = 0;
};

// A cursor carries the index of the next item to serve: "cursor:20" gives 20. A missing cursor,
// another prefix or an unreadable number gives 0, which restarts at the first item.
std::int64_t offset_of_cursor(const json::value* after) {
    if (!after || !after->is_string()) return 0;
    const std::string c(after->get_string());
    if (c.rfind("cursor:", 0) != 0) return 0;
    return parse_int(c.substr(7)).value_or(0);
}

}  // namespace

// The first argument of that name wins. The pointer leads into args, so it holds only while the
// field lives and its args are unchanged.
const json::value* GqlField::arg(const std::string& key) const {
    for (const auto& [k, v] : args) {
        if (k == key) return &v;
    }
    return nullptr;
}

std::vector<GqlField> parse_query_selection(const std::string& document, const json::object& variables) {
    return Parser(document, variables).document();
}

// The result points into the record. Null means the member is missing or has another shape; an
// empty list still gives a non-null pointer.
const json::array* list_member(const json::object& record, const std::string& key) {
    const auto* v = json::find(record, key);
    if (!v) return nullptr;
    if (v->is_array()) return &v->get_array();
    if (v->is_object()) {
        const auto* nodes = json::find(v->get_object(), "nodes");
        if (nodes && nodes->is_array()) return &nodes->get_array();
    }
    return nullptr;
}

// Answers are keyed by alias when there is one, so a field can be selected twice with different
// arguments. The order of the checks matters: __typename is settled before resolve is asked, and
// resolve goes before the stored member.
json::value Projector::project(const json::object& record, const std::vector<GqlField>& selection) const {
    json::object out;
    for (const auto& field : selection) {
        if (field.is_fragment()) {
            // The type name must match exactly, and without type_of no fragment applies. The
            // fragment's fields are merged into the same object, replacing earlier ones with the
            // same key.
            if (type_of && type_of(record) == field.fragment_type) {
                const json::value part = project(record, field.selection);
                for (const auto& kv : part.get_object()) out[kv.key()] = kv.value();
            }
            continue;
        }
        if (field.name == "__typename") {
            out[field.key()] = type_of ? type_of(record) : std::string();
            continue;
        }
        json::value value;
        // A resolved value goes out untouched, so a resolver that returns an object must apply
        // field.selection itself.
        if (resolve && resolve(record, field, value)) {
            out[field.key()] = std::move(value);
            continue;
        }
        const auto* member = json::find(record, field.name);
        // A member the record lacks comes out as null, not as an error.
        out[field.key()] = member ? project_value(*member, field) : json::value(nullptr);
    }
    return out;
}

json::value Projector::project_value(const json::value& value, const GqlField& field) const {
    if (field.selection.empty() || value.is_null()) return value;
    // The presence of "first" alone marks a connection. Without it a list is projected whole, and
    // an object holding "nodes" is treated like any other object.
    const bool is_connection = field.arg("first") != nullptr;
    if (is_connection) {
        const json::array* list = value.is_array() ? &value.get_array()
                                  : value.is_object() ? &json::get_array(value.get_object(), "nodes")
                                                      : nullptr;
        std::vector<const json::value*> items;
        if (list) for (const auto& v : *list) items.push_back(&v);
        return connection(items, field);
    }
    if (value.is_array()) {
        json::array out;
        for (const auto& item : value.get_array()) {
            out.push_back(item.is_object() ? project(item.get_object(), field.selection) : item);
        }
        return out;
    }
    if (value.is_object()) return project(value.get_object(), field.selection);
    return value;
}

// Serves the items from start up to but not including end. With 5 items, first 2 and after
// "cursor:2", start is 2 and end is 4, so hasNextPage is true and endCursor is "cursor:4"; the
// following page holds only item 4 and ends the list.
json::value Projector::connection(const std::vector<const json::value*>& items, const GqlField& field) const {
    const auto* first_arg = field.arg("first");
    const std::int64_t first = first_arg ? json::int_of(*first_arg, 50) : 50;
    // Capped at the list size, so a cursor past the end yields an empty page.
    const std::int64_t start = std::min<std::int64_t>(offset_of_cursor(field.arg("after")),
                                                      static_cast<std::int64_t>(items.size()));
    const std::int64_t end = std::min<std::int64_t>(start + std::max<std::int64_t>(first, 0),
                                                    static_cast<std::int64_t>(items.size()));
    json::object out;
    for (const auto& sub : field.selection) {
        if (sub.name == "nodes") {
            json::array nodes;
            for (std::int64_t i = start; i < end; ++i) {
                const json::value& item = *items[static_cast<size_t>(i)];
                nodes.push_back(item.is_object() ? project(item.get_object(), sub.selection) : json::value(nullptr));
            }
            out[sub.key()] = std::move(nodes);
        } else if (sub.name == "pageInfo") {
            json::object info;
            const bool more = end < static_cast<std::int64_t>(items.size());
            info["hasNextPage"] = more;
            info["hasPreviousPage"] = start > 0;
            // Both cursors are null on an empty page, where there is no item to point at.
            info["endCursor"] = end > start ? json::value("cursor:" + std::to_string(end)) : json::value(nullptr);
            info["startCursor"] = end > start ? json::value("cursor:" + std::to_string(start)) : json::value(nullptr);
            // Projected like a record, so only the selected members are sent. It also means
            // resolve is asked about these fields and should not match on a field name carelessly.
            out[sub.key()] = project(info, sub.selection);
        }
    }
    return out;
}

}  // namespace tessellor::testing
