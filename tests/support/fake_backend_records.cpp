// The fake's small record types: logged requests, fault rules, catalogs,
// GraphQL errors and replies, and the GraphQL helpers of read handlers.
#include "tests/support/fake_backend_impl.h"
#include "catalog_core/text/ascii_text.h"

#include "catalog_core/base/json_access.h"

#include <algorithm>
#include <cctype>

namespace tessellor::testing {


// A missing header and an empty one look the same to the caller.
std::string LoggedRequest::header(const std::string& lower_name) const {
    auto it = headers.find(lower_name);
    return it == headers.end() ? std::string() : it->second;
}

json::object LoggedRequest::json_body() const {
    // Malformed JSON, and valid JSON that is not an object such as [1], both give an empty object.
    // Routes then see missing fields and answer with their own validation errors.
    auto parsed = json::parse(body);
    if (parsed && parsed->is_object()) return std::move(parsed->get_object());
    return {};
}

json::value LoggedRequest::to_json() const {
    json::object query_obj;
    for (const auto& [k, v] : query) query_obj[k] = v;
    json::object header_obj;
    for (const auto& [k, v] : headers) header_obj[k] = v;
    json::object o;
    o["method"] = method;
    o["path"] = path;
    o["query"] = std::move(query_obj);
    o["headers"] = std::move(header_obj);
    // Kept as the raw text, so a body that is not valid JSON still shows in full.
    o["body"] = body;
    return o;
}

FaultRule FaultRule::from_json(const json::object& o) {
    FaultRule r;
    r.method = json::get_string(o, "method");
    r.path = json::get_string(o, "path");
    r.operation = json::get_string(o, "operation");
    // A rule that does not say how often it applies gets a count of 1.
    r.times = static_cast<int>(json::get_int(o, "times", 1));
    r.status = static_cast<int>(json::get_int(o, "status", 0));
    // A JSON string is sent as its bare text, which lets a rule reply with something that is not
    // JSON: "oops" goes out without quotes. Other values are written out as JSON.
    if (const auto* b = json::find(o, "body")) r.body = b->is_string() ? std::string(b->get_string()) : json::dump_line(*b);
    // Assigned only when the key is present, so that FaultRule's own default survives otherwise.
    if (json::find(o, "content_type")) r.content_type = json::get_string(o, "content_type");
    r.delay_ms = static_cast<int>(json::get_int(o, "delay_ms", 0));
    r.slow_chunk_bytes = static_cast<int>(json::get_int(o, "slow_chunk_bytes", 0));
    r.slow_interval_ms = static_cast<int>(json::get_int(o, "slow_interval_ms", 0));
    r.truncate = json::get_bool(o, "truncate");
    r.chunked = json::get_bool(o, "chunked");
    r.drop = json::get_bool(o, "drop");
    return r;
}

// Returns a pointer into the catalog's array, so edits through it change the catalog itself. Don't
// keep it while products are added or removed, as that can move the elements. The first match
// wins, and entries that are not objects are passed over.
json::object* FakeCatalog::find_product(const std::string& id) {
    for (auto& v : products) if (v.is_object() && json::get_string(v.get_object(), "id") == id) return &v.get_object();
    return nullptr;
}
json::object* FakeCatalog::find_collection(const std::string& id) {
    for (auto& v : collections) if (v.is_object() && json::get_string(v.get_object(), "id") == id) return &v.get_object();
    return nullptr;
}
json::object* FakeCatalog::find_image(const std::string& id) {
    for (auto& v : images) if (v.is_object() && json::get_string(v.get_object(), "id") == id) return &v.get_object();
    return nullptr;
}

// Wraps the single message in a one-element array, the form graphql_read puts under "errors".
GraphQLError::GraphQLError(const std::string& message) : std::runtime_error(message) {
    json::object e;
    e["message"] = message;
    errors_.push_back(std::move(e));
}

// Carries the given errors through unchanged; what() then holds only a fixed text, so the details
// must be read from errors().
GraphQLError::GraphQLError(json::array errors) : std::runtime_error("GraphQL errors"), errors_(std::move(errors)) {}

FakeReply json_reply(int status, const json::value& body) { return FakeReply{status, json::dump_line(body), "application/json"}; }

FakeReply auth_error(int status, const std::string& code, const std::string& message) {
    json::object o;
    o["code"] = status;
    o["error_code"] = code;
    o["msg"] = message;
    return json_reply(status, o);
}

FakeReply function_error(int status, const std::string& code, const std::string& message) {
    json::object o;
    o["error"] = code;
    o["message"] = message;
    return json_reply(status, o);
}

std::string graphql_operation_name(const std::string& document) {
    // Skips comments, then takes the name after the first "query"/"mutation".
    std::string text;
    bool comment = false;
    for (char c : document) {
        if (c == '#') comment = true;
        // Cleared before the character is copied, so the newline that ends a comment is kept and
        // still separates the words around it.
        if (c == '\n') comment = false;
        if (!comment) text.push_back(c);
    }
    auto is_name = [](char c) { return ascii_is_alnum(c) || c == '_'; };
    // The whole text is searched for "query" first, and "mutation" is tried only when that finds
    // no whole word.
    for (const std::string keyword : {"query", "mutation"}) {
        size_t pos = 0;
        while ((pos = text.find(keyword, pos)) != std::string::npos) {
            // Together with the test after the keyword this accepts whole words only: neither
            // "subquery" nor "query_root" counts.
            const bool starts = pos == 0 || !is_name(text[pos - 1]);
            size_t p = pos + keyword.size();
            if (starts && (p >= text.size() || !is_name(text[p]))) {
                while (p < text.size() && ascii_is_space(text[p])) ++p;
                size_t e = p;
                while (e < text.size() && is_name(text[e])) ++e;
                // "query Shops($n: Int)" gives "Shops". An anonymous "query {" gives an empty name
                // and ends the search too.
                return text.substr(p, e - p);
            }
            // Resumes behind the rejected match, so each round moves forward and the loop ends.
            pos = p;
        }
    }
    // Shorthand documents such as "{ shop { id } }" have no keyword and end here; graphql_read
    // then looks for a handler under the empty name.
    return {};
}

// Builds the cost of a query that ran at its full price, so actual equals requested. All four
// arguments are doubles, so the compiler will not notice a swap: the order is requested,
// available, restore rate, maximum, as in fake_cost(10, 990, 50, 1000).
json::object fake_cost(double requested, double available, double restore_rate, double maximum) {
    json::object throttle;
    throttle["maximumAvailable"] = maximum;
    throttle["currentlyAvailable"] = available;
    throttle["restoreRate"] = restore_rate;
    json::object cost;
    cost["requestedQueryCost"] = requested;
    cost["actualQueryCost"] = requested;
    cost["throttleStatus"] = std::move(throttle);
    return cost;
}

}  // namespace tessellor::testing
