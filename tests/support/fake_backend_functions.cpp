// The fake's service functions under /functions/v1/: the account overview,
// the store authorisation and the two GraphQL relays.
#include "tests/support/fake_backend_impl.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/base/numbers.h"

namespace tessellor::testing {
namespace {

// The operations graphql_write lets through. A name missing here is refused with 400 before the
// handlers are looked up, so a new write needs an entry here as well as a handler.
const char* const WRITE_OPERATIONS[] = {"product_variants_bulk_update", "product_update", "collection_create",
                                        "collection_update", "file_update"};

json::array scope_list(const FakeShop& shop) {
    json::array out;
    for (const auto& s : shop.scopes) out.push_back(json::value(s));
    return out;
}

}  // namespace

FakeReply FakeBackend::Impl::answer_function(const LoggedRequest& request) {
    // Stays locked while handlers and hooks run, so throttle counters, the bucket and the stored
    // replies change together. A slow handler therefore holds up other requests that need this
    // mutex.
    std::unique_lock<std::recursive_mutex> guard(mutex);
    // Method, token and name are checked in that order, so an unknown function called without a
    // valid token gets 401, not 404.
    if (request.method != "POST") return function_error(405, "method_not_allowed", "POST only");
    FakeAccount* account = bearer_account(request);
    if (!account) return function_error(401, "unauthorized", "Invalid or expired access token");
    const json::object body = request.json_body();
    // Leaves "account-overview" of "/functions/v1/account-overview". The caller must pass only
    // paths with this prefix, as it is cut by length and not compared.
    const std::string name = request.path.substr(std::string("/functions/v1/").size());

    if (name == "account-overview") {
        json::array shop_list;
        for (const auto& m : account->memberships) {
            const FakeShop* shop = self.find_shop(m.shop_id);
            // A membership whose shop cannot be found is left out, and shop_count counts what
            // remains: three memberships with one such shop give 2.
            if (!shop) continue;
            json::object entry;
            entry["id"] = shop->id;
            entry["shop_domain"] = shop->shop_domain;
            entry["shopify_shop_id"] = shop->shopify_shop_id;
            entry["display_name"] = shop->display_name;
            entry["role"] = m.role;
            // Passed on as stored, so memberships that are not active are listed too, although the
            // GraphQL relays accept only active ones.
            entry["status"] = m.status;
            shop_list.push_back(std::move(entry));
        }
        json::object reply;
        reply["email"] = account->email;
        reply["user_id"] = account->user_id;
        // Has to be read before the next line moves the list away.
        reply["shop_count"] = static_cast<std::int64_t>(shop_list.size());
        reply["shops"] = std::move(shop_list);
        return json_reply(200, reply);
    }
    if (name == "shopify-oauth-start") {
        const std::string shop = json::get_string(body, "shop");
        if (shop.empty()) return function_error(400, "shop_required", "shop is required");
        OAuthStartContext ctx{self, *account, shop};
        return json_reply(200, oauth.start(ctx));
    }
    if (name == "shopify-oauth-status") {
        const std::string state = json::get_string(body, "state");
        // Not checked here: the hook judges the state, and the default one answers an unknown
        // state with 200 and a "failed" status.
        OAuthStatusContext ctx{self, *account, state};
        return json_reply(200, oauth.status(ctx));
    }
    if (name == "shopify-graphql-read") return graphql_read(request, *account);
    if (name == "shopify-graphql-write") return graphql_write(request, *account);
    return function_error(404, "not_found", "Function not found");
}

// A shop the account may not use and an empty query are HTTP errors. Later refusals, from
// throttling, cost or a handler's GraphQLError, come back as 200 with an "errors" array, so
// clients must look into the body.
FakeReply FakeBackend::Impl::graphql_read(const LoggedRequest& request, FakeAccount& account) {
    const json::object body = request.json_body();
    FakeShop* shop = authorised_shop(account, json::get_string(body, "shop"));
    if (!shop) return function_error(403, "shop_not_authorized", "shop_not_authorized");
    const std::string document = json::get_string(body, "query");
    if (document.empty()) return function_error(400, "query_required", "query is required");
    const std::string operation = graphql_operation_name(document);

    json::object tessellor_info;
    tessellor_info["scopes"] = scope_list(*shop);
    tessellor_info["shop"] = shop->shop_domain;
    json::object reply;
    // Moves tessellor_info into the reply, so it can serve only once per request and its result
    // must be returned at once.
    const auto refuse = [&](const char* code, std::string message, json::object cost) {
        json::object error{{"message", std::move(message)}, {"extensions", json::object{{"code", code}}}};
        reply["errors"] = json::array{std::move(error)};
        reply["extensions"] = json::object{{"cost", std::move(cost)}};
        reply["tessellor"] = std::move(tessellor_info);
        return json_reply(200, reply);
    };
    // Forced throttling comes before any pricing, so it takes nothing from the bucket. With
    // throttled_reads at 2 the next two authorised reads that carry a query are refused and the
    // third goes on.
    if (throttled_reads > 0) {
        --throttled_reads;
        ++throttled_replies;
        return refuse("THROTTLED", "Throttled", throttle_cost);
    }
    json::object cost = read_cost;
    // With both the limit and the bucket at zero the document is not priced, and the preset
    // read_cost is reported.
    if (cost_limit > 0 || bucket.maximum > 0) {
        // Remains 1 when the document does not parse, so such a query is still held against the
        // limit and the bucket at that price.
        double requested = 1;
        try {
            requested = fake_requested_cost(parse_query_selection(document, json::get_object(body, "variables")),
                                            connection_price);
        } catch (const GqlParseError&) {
            // answered below with the parse error
        }
        cost = json::object{{"requestedQueryCost", requested}, {"actualQueryCost", requested}};
        // The limit itself is allowed: at 1000 a cost of 1000 passes and 1001 is refused. Tested
        // before the bucket, so a query that is too dear uses up none of it.
        if (cost_limit > 0 && requested > cost_limit) {
            return refuse("MAX_COST_EXCEEDED",
                          "Query cost is " + format_fixed(requested, 0) + ", which exceeds the single query max cost limit (" +
                              format_fixed(cost_limit, 0) + ").",
                          std::move(cost));
        }
        if (bucket.maximum > 0) {
            const bool taken = bucket.take(requested);
            // Read after the attempt to take the cost, so the client sees the bucket as this query
            // left it.
            cost["throttleStatus"] = bucket.throttle_status();
            if (!taken) {
                ++throttled_replies;
                // A throttled query was not run, so it has no actual cost; the requested one stays
                // for the client to plan its wait.
                cost["actualQueryCost"] = nullptr;
                return refuse("THROTTLED", "Throttled", std::move(cost));
            }
        }
    }
    auto handler = reads.find(operation);
    try {
        // Thrown so that a missing handler takes the same path as a handler's own error.
        // Exceptions of unrelated types are not caught here.
        if (handler == reads.end()) throw GraphQLError("fake backend: no read handler for '" + operation + "'");
        const json::object variables = json::get_object(body, "variables");
        ReadContext ctx{self, request, account, *shop, shop->catalog, document, operation, variables};
        // The right side is evaluated first, so when the handler throws no "data" key is made and
        // the reply carries "errors" instead.
        reply["data"] = handler->second(ctx);
    } catch (const GraphQLError& e) {
        reply["errors"] = e.errors();
    }
    json::object extensions;
    extensions["cost"] = std::move(cost);
    reply["extensions"] = std::move(extensions);
    reply["tessellor"] = std::move(tessellor_info);
    return json_reply(200, reply);
}

FakeReply FakeBackend::Impl::graphql_write(const LoggedRequest& request, FakeAccount& account) {
    const json::object body = request.json_body();
    FakeShop* shop = authorised_shop(account, json::get_string(body, "shop"));
    if (!shop) return function_error(403, "shop_not_authorized", "shop_not_authorized");
    const std::string operation = json::get_string(body, "operation");
    if (std::find(std::begin(WRITE_OPERATIONS), std::end(WRITE_OPERATIONS), operation) == std::end(WRITE_OPERATIONS)) {
        return function_error(400, "operation_not_allowed", "operation_not_allowed: " + operation);
    }
    const std::string key = json::get_string(body, "idempotency_key");
    if (key.empty()) return function_error(400, "idempotency_key_required", "idempotency_key is required");
    // Keys count per shop: "k1" sent for two shops makes two separate writes.
    const std::string replay_key = shop->shop_domain + "|" + key;
    // A repeated key gets the first reply again without running the handler, so a client's retry
    // does not change the catalog twice.
    if (auto done = idempotent_replies.find(replay_key); done != idempotent_replies.end()) {
        return json_reply(200, done->second);
    }
    auto handler = writes.find(operation);
    if (handler == writes.end()) return function_error(501, "not_implemented", "no write handler for " + operation);
    const json::object variables = json::get_object(body, "variables");
    WriteContext ctx{self, request, account, *shop, shop->catalog, operation, variables, key};
    json::object reply;
    reply["data"] = handler->second(ctx);
    json::object tessellor_info;
    tessellor_info["scopes"] = scope_list(*shop);
    tessellor_info["idempotency_key"] = key;
    reply["tessellor"] = std::move(tessellor_info);
    // Stored only after the handler has returned, so a write that was refused or threw leaves its
    // key free for another try.
    idempotent_replies[replay_key] = reply;
    return json_reply(200, reply);
}

void FakeBackend::Impl::install_defaults() {
    install_default_writes(self);
    install_default_oauth(self, *this);
}

}  // namespace tessellor::testing
