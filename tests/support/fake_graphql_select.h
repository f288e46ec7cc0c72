#pragma once
// A small reader of GraphQL query documents for the fake: it parses the
// selection of a document and projects the fake's records onto it, so every
// read document gets back exactly the fields it selects (connections paged by
// `first`/`after`, inline fragments by type, counts computed).

#include "catalog_core/base/json_io.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace tessellor::testing {

namespace json = tessellor::json;

struct GqlSelection;

// One field of a selection set, or an inline fragment (`... on Type`).
struct GqlField {
    std::string name;
    std::string alias;                                     // empty: none
    std::vector<std::pair<std::string, json::value>> args; // variables already substituted
    std::vector<GqlField> selection;                       // empty for a scalar
    std::string fragment_type;                             // set for an inline fragment
    bool is_fragment() const { return !fragment_type.empty(); }
    const json::value* arg(const std::string& key) const;
    const std::string& key() const { return alias.empty() ? name : alias; }
};

class GqlParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The top-level selection of the document's query operation, with `$name`
// replaced by the variable's value (null when not given).
std::vector<GqlField> parse_query_selection(const std::string& document, const json::object& variables);

// Projects a record onto a selection. `resolve` may answer a field itself
// (return true and set out), else the record's member is used: objects and
// lists projected, connections (a list or {"nodes": [...]}) paged.
struct Projector {
    // (record, field, out) -> handled
    std::function<bool(const json::object&, const GqlField&, json::value&)> resolve;
    // The GraphQL type of a record (for inline fragments and __typename).
    std::function<std::string(const json::object&)> type_of;

    json::value project(const json::object& record, const std::vector<GqlField>& selection) const;
    json::value project_value(const json::value& value, const GqlField& field) const;
    // A connection over the list: nodes of the page and pageInfo.
    json::value connection(const std::vector<const json::value*>& items, const GqlField& field) const;
};

// The elements of a list member that may be stored as a list or as {"nodes": [...]}.
const json::array* list_member(const json::object& record, const std::string& key);

}  // namespace tessellor::testing
