/*
 * Sends Shopify reads and writes through the account service, using the account session's access
 * token. A read passes the mutation check, the pacing wait, the session check and then the
 * request; its reply updates the scopes, and the pacing unless it was throttled, before its data
 * is returned or its errors are thrown. A write document only selects a whitelisted operation,
 * whose name goes to the service with the variables and a key. mutex_ guards the session,
 * generation, scopes and callbacks, and is released before backend calls, waits and handler calls,
 * because it is not recursive and a renewal locks it again to store its result.
 */
#include "catalog_core/store/secure_backend_client.h"

#include "catalog_core/base/numbers.h"

#include "catalog_core/account/account_refresh.h"
#include "catalog_core/account/auth_generation.h"
#include "catalog_core/account/backend_text.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/base/json_io.h"
#include "catalog_core/base/sha256.h"
#include "catalog_core/base/task_cancel_scope.h"
#include "catalog_core/store/query_cost.h"
#include "catalog_core/store/shopify_error.h"
#include "catalog_core/text/unicode_text.h"
#include "catalog_core/i18n/ui_text.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdio>

namespace tessellor {
namespace {

// A character of a word in the regular-expression sense: a letter, a digit
// or a number of any script, or the underscore. A byte-order mark or a
// non-breaking space next to "mutation" therefore leaves it a whole word.
bool is_word_char(UChar32 c) {
    // Unicode files the underscore under connector punctuation, outside the letter and number
    // masks below, so it needs its own test.
    if (c == '_') return true;
    const int32_t mask = U_MASK(u_charType(c));
    return (mask & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
}

// Boost.JSON keeps a number as a double, a signed or an unsigned integer, so all three are widened
// here. A missing member or one of another type gives 0, which _throttle_wait_seconds takes as
// "not reported".
double number_of(const boost::json::object& o, std::string_view key) {
    const auto* v = json::find(o, key);
    if (!v) return 0;
    if (v->is_double()) return v->get_double();
    if (v->is_int64()) return static_cast<double>(v->get_int64());
    if (v->is_uint64()) return static_cast<double>(v->get_uint64());
    return 0;
}

// The text of one GraphQL error entry.
std::string error_text(const boost::json::value& entry) {
    if (entry.is_object()) {
        // An object without a message is shown as its whole JSON, so that the user never gets an
        // empty error text.
        const std::string message = json::get_string(entry.get_object(), "message");
        return message.empty() ? json::dump_line(entry) : message;
    }
    return entry.is_string() ? std::string(entry.get_string()) : json::dump_line(entry);
}

// Whether an entry of the errors carries this code in its `extensions`.
bool has_error_code(const boost::json::array& errors, std::string_view wanted) {
    // The code is compared exactly, case included. Entries that are no objects, or whose code is
    // missing or no string, do not match, and one matching entry among several is enough.
    return std::any_of(errors.begin(), errors.end(), [wanted](const boost::json::value& e) {
        if (!e.is_object()) return false;
        const auto* code = json::find(json::get_object(e.get_object(), "extensions"), "code");
        return code && code->is_string() && code->get_string() == wanted;
    });
}

bool is_throttled(const boost::json::array& errors) { return has_error_code(errors, "THROTTLED"); }

// What a repeat of a read that Shopify refused with these errors may do.
ShopifyError::Kind refusal_kind(const boost::json::value& errors) {
    if (!errors.is_array()) return ShopifyError::Kind::other;
    // The cost limit is tested first: in a list with both codes the read would be refused again at
    // the same size, so it must not be reported as passing.
    if (has_error_code(errors.get_array(), "MAX_COST_EXCEEDED")) return ShopifyError::Kind::cost_limit;
    if (has_error_code(errors.get_array(), "INTERNAL_SERVER_ERROR")) return ShopifyError::Kind::passing;
    return ShopifyError::Kind::other;
}

// The reply's `errors` when it holds any: a non-empty list, or a single
// error given as a text or an object (as Shopify answers some refusals).
const boost::json::value* errors_of(const boost::json::object& reply) {
    const auto* errors = json::find(reply, "errors");
    return errors && json::truthy(*errors) ? errors : nullptr;
}

// "GraphQL hatası: " and the errors' texts joined by "; ".
std::string graphql_error_text(const boost::json::value& errors) {
    std::string joined;
    if (errors.is_array()) {
        for (const auto& e : errors.get_array()) {
            if (!joined.empty()) joined += "; ";
            joined += error_text(e);
        }
    } else {
        joined = error_text(errors);
    }
    return "GraphQL hatası: " + joined;
}

boost::json::object data_of(const boost::json::object& reply) { return json::get_object(reply, "data"); }

std::string throttle_note(double seconds) {
    return "Shopify yoğunluk sınırı • " + format_fixed(seconds, 1) + " sn bekleniyor, işlem devam edecek…";
}

}  // namespace

std::string strip_graphql_comments(const std::string& document) {
    // The newline that ends a comment is kept, so the words before and after the comment do not
    // run together: "a #b", newline, "c" becomes "a ", newline, "c".
    std::string out;
    out.reserve(document.size());
    bool comment = false;
    for (char c : document) {
        if (c == '#') comment = true;
        else if (c == '\n') comment = false;
        if (!comment) out.push_back(c);
    }
    return out;
}

bool document_names_mutation(const std::string& document) {
    // Lower-casing first lets one search find every capitalisation, and the UTF-16 form gives
    // ICU's character classes whole characters instead of UTF-8 bytes.
    const icu::UnicodeString text = text::to_ustring(lower_text(strip_graphql_comments(document)));
    const icu::UnicodeString word(u"mutation");
    // Each occurrence is judged separately, since the first may be part of a longer name. In
    // "my_mutation mutation" the hit at 3 follows an underscore and is passed over; the one at 12
    // has word borders on both sides and counts.
    for (int32_t pos = text.indexOf(word); pos >= 0; pos = text.indexOf(word, pos + 1)) {
        // moveIndex32 steps back one whole code point, so a letter stored as a surrogate pair is
        // read complete and not as its second half.
        const bool starts = pos == 0 || !is_word_char(text.char32At(text.moveIndex32(pos, -1)));
        const int32_t end = pos + word.length();
        const bool ends = end >= text.length() || !is_word_char(text.char32At(end));
        if (starts && ends) return true;
    }
    return false;
}

std::string whitelisted_write_operation(const std::string& document) {
    const std::string text = strip_graphql_comments(document);
    // The order of the table decides, not the order in the document: a text naming both
    // collectionUpdate and productUpdate gives product_update. The field names are matched with
    // their case.
    for (const auto& write : WHITELISTED_WRITES) {
        if (text.find(write.field) != std::string::npos) return write.operation;
    }
    return {};
}

std::string derived_write_key(const std::string& operation, const std::string& shop,
                              const boost::json::object& variables) {
    // The key depends on these three values alone, with no time or counter, so the same write sent
    // again carries the same key. The result is 53 characters long: the five of the prefix and 48
    // hex digits.
    boost::json::object payload;
    payload["operation"] = operation;
    payload["shop"] = shop;
    payload["variables"] = variables;
    return "tl54-" + sha256_hex(canonical_json(payload)).substr(0, 48);
}

// An invalid shop throws here, before a client exists. shop_ is const afterwards, so requests,
// renewals and write keys all use the one normalised form.
SecureBackendShopifyClient::SecureBackendShopifyClient(const std::string& shop, KestrovaBackend backend,
                                                       KestrovaAuthSession auth_session, LogFunction log)
    : shop_(_normalize_shop(shop)),
      backend_(std::move(backend)),
      log_(std::move(log)),
      auth_session_(std::move(auth_session)) {}

// Returns a copy made under the lock, so a caller keeps a matching set of tokens even while
// another thread stores a renewed session.
KestrovaAuthSession SecureBackendShopifyClient::auth_session() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return auth_session_;
}

void SecureBackendShopifyClient::set_auth_session(KestrovaAuthSession session) {
    std::lock_guard<std::mutex> guard(mutex_);
    auth_session_ = std::move(session);
}

// Empty until set_auth_generation or the first live_generation call gives it a value.
std::optional<std::int64_t> SecureBackendShopifyClient::auth_generation() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return auth_generation_;
}

// Ties the client to a given generation. Without this call, live_generation adopts whichever one
// is current at first use.
void SecureBackendShopifyClient::set_auth_generation(std::int64_t generation) {
    std::lock_guard<std::mutex> guard(mutex_);
    auth_generation_ = generation;
}

// The scopes exactly as the service listed them; empty until a reply names some.
std::set<std::string> SecureBackendShopifyClient::granted_scopes() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return granted_scopes_;
}

// The granted scopes together with the read scopes they imply. Until a reply names scopes it holds
// the header's initial read_products.
std::set<std::string> SecureBackendShopifyClient::scopes() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return scopes_;
}

void SecureBackendShopifyClient::set_sleep_function(SleepFunction sleep) {
    std::lock_guard<std::mutex> guard(mutex_);
    sleep_ = std::move(sleep);
}

void SecureBackendShopifyClient::set_session_refused_handler(RefusalHandler handler) {
    std::lock_guard<std::mutex> guard(mutex_);
    refused_ = std::move(handler);
}

// The first call pins the client to the current generation and later calls compare against that
// pin. A client pinned at 3 throws once the current one is 4, so a client left over from an
// earlier sign-in cannot act for the next account.
std::int64_t SecureBackendShopifyClient::live_generation() {
    std::int64_t generation;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        if (!auth_generation_) auth_generation_ = _current_auth_generation();
        generation = *auth_generation_;
    }
    // The current generation is read afresh, so a change that happens just after the pin was set
    // is noticed as well.
    if (generation != _current_auth_generation()) throw ShopifyError(ui_text("connection.account_session_expired"));
    return generation;
}

// Reports the refusal and then throws, whether or not a handler is set. The handler is copied and
// called without the lock, so it may call this client's accessors without a deadlock.
void SecureBackendShopifyClient::session_refused(std::int64_t generation) {
    RefusalHandler handler;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        handler = refused_;
    }
    if (handler) handler(generation);
    throw ShopifyError(ui_text("connection.account_session_expired"));
}

KestrovaAuthSession SecureBackendShopifyClient::renew(const KestrovaAuthSession& session, std::int64_t generation,
                                                      bool access_refused) {
    // It is filled by the try block or not used at all, since every catch below ends in a throw. A
    // ShopifyError thrown inside one catch leaves the function and is not caught by the
    // std::exception clause after it.
    KestrovaAuthSession renewed;
    try {
        // A refused access token needs a renewal even if its expiry time has not come, so that
        // case has its own call.
        renewed = access_refused ? _renew_refused_account_session(backend_, session, shop_, generation)
                                 : _refresh_account_session_singleflight(backend_, session, shop_, generation);
    } catch (const AccountSessionRefused&) {
        session_refused(generation);
    } catch (const KestrovaBackendError&) {
        // A renewal of an account that signed out or changed meanwhile.
        if (generation != _current_auth_generation()) throw ShopifyError(ui_text("connection.account_session_expired"));
        // A passing failure (network, the service's own trouble): the
        // session stays as it is, and a later step renews it.
        throw ShopifyError(ui_text("connection.account_service_unreachable"));
    } catch (const std::exception&) {
        // The renewed session could not be saved: its refresh token is spent.
        throw ShopifyError(ui_text("connection.account_session_expired"));
    }
    // Stored only after success; a failed renewal leaves the client's previous session in place.
    set_auth_session(renewed);
    return renewed;
}

KestrovaAuthSession SecureBackendShopifyClient::_ensure_account_session() {
    // The generation is tested before the session is read, so an outdated client throws before any
    // renewal or request is made.
    const std::int64_t generation = live_generation();
    KestrovaAuthSession session = auth_session();
    // Renewing ahead of the expiry spares the request that follows a refusal. That matters most to
    // mutation, which does not repeat a write after one.
    if (session.needs_refresh(120)) session = renew(session, generation, false);
    return session;
}

boost::json::object SecureBackendShopifyClient::read_once(const std::string& document,
                                                         const boost::json::object& variables) {
    KestrovaAuthSession session = _ensure_account_session();
    // At most two requests are sent: the flag is false for the first and true for the one after a
    // renewal. A second 401 therefore ends in session_refused instead of another round.
    for (bool renewed = false;; renewed = true) {
        try {
            return backend_.shopify_query(session.access_token, shop_, document, variables);
        } catch (const KestrovaBackendError& e) {
            // Failures other than a refused token are not repeated here; their kind tells the
            // caller whether a later read may succeed.
            if (e.status_code != 401) {
                throw ShopifyError(e.what(), e.is_passing() ? ShopifyError::Kind::passing : ShopifyError::Kind::other);
            }
            // The access token was refused (revoked elsewhere, password
            // changed): one renewal, then the session is over.
            const std::int64_t generation = live_generation();
            // If the account changed in the meantime, live_generation has already thrown, so the
            // handler hears only of refusals that concern the current generation.
            if (renewed) session_refused(generation);
            session = renew(session, generation, true);
        }
    }
}

std::string SecureBackendShopifyClient::_get_token() {
    // Called for its effect: it renews the session if needed and throws if that fails, so the text
    // is returned only with a live session.
    _ensure_account_session();
    return "backend-managed";
}

void SecureBackendShopifyClient::learn_scopes(const boost::json::object& reply) {
    const boost::json::array& listed = json::get_array(json::get_object(reply, "tessellor"), "scopes");
    if (listed.empty()) return;  // a reply that names no scopes changes nothing
    std::set<std::string> granted;
    // Entries are trimmed and blank ones dropped. The result replaces the earlier scopes instead
    // of adding to them, so a scope withdrawn from the app disappears here too.
    for (const auto& entry : listed) {
        std::string scope = trim_text(json::text_of(entry));
        if (!scope.empty()) granted.insert(std::move(scope));
    }
    // A Shopify write scope includes reading the same records. A grant of write_products alone
    // gives the effective set read_products and write_products, while granted_scopes_ keeps the
    // single entry.
    std::set<std::string> effective = granted;
    if (granted.count("write_products")) effective.insert("read_products");
    if (granted.count("write_files")) effective.insert("read_files");
    // Both sets change under one lock, and the parsing above is done before it is taken.
    std::lock_guard<std::mutex> guard(mutex_);
    granted_scopes_ = std::move(granted);
    scopes_ = std::move(effective);
}

boost::json::object SecureBackendShopifyClient::query(const std::string& document,
                                                      const std::optional<boost::json::object>& variables) {
    // Tested before any wait, renewal or request. Writes must go through mutation, which has the
    // whitelist, the key and the count.
    if (document_names_mutation(document)) {
        throw ShopifyError("GÜVENLİK BLOĞU: mutation, query kanalından gönderilemez.");
    }
    const boost::json::object vars = variables.value_or(boost::json::object{});
    // Document and variables stay the same over all attempts, so one estimate serves each pacing
    // wait.
    const double requested = estimated_query_cost(document, vars);
    for (int attempt = 0; attempt < READ_ATTEMPTS; ++attempt) {
        // The pacing wait comes before read_once, so the session is checked after the wait and a
        // token that aged during it is renewed in time.
        pause(pacing_.wait_before(requested), false);
        const boost::json::object reply = read_once(document, vars);
        // Scopes are taken from every reply, including one that carries errors.
        learn_scopes(reply);
        const boost::json::value* errors = errors_of(reply);
        const bool throttled = errors && errors->is_array() && is_throttled(errors->get_array());
        // A throttled reply is waited out by its own rule; the others set the pace.
        if (!throttled) pacing_.observe(reply);
        // Partial data beside errors is not returned: any error leads to a repeat or a throw
        // below.
        if (!errors) return data_of(reply);
        // The last attempt does not wait, as no read would follow; eight attempts thus have at
        // most seven throttle waits between them.
        if (throttled && attempt + 1 < READ_ATTEMPTS) {
            pause(_throttle_wait_seconds(reply, attempt), true);
            continue;
        }
        throw ShopifyError(graphql_error_text(*errors), refusal_kind(*errors));
    }
    return {};  // not reached: the last attempt returns or throws
}

void SecureBackendShopifyClient::pause(double seconds, bool noted) {
    // A zero or negative wait returns at once, with no log line and no call of the sleep function.
    if (seconds <= 0) return;
    // Pacing waits are mostly short; one long enough to notice is said too.
    if ((noted || seconds >= 2) && log_) log_(throttle_note(seconds));
    // The function is copied so that the lock is not held during the wait; otherwise every
    // accessor on other threads would block for its whole length.
    SleepFunction sleep;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        sleep = sleep_;
    }
    // A cancel of the task that reads ends the wait within a moment.
    if (sleep) sleep(seconds);
    else sleep_unless_cancelled(seconds);
}

boost::json::object SecureBackendShopifyClient::mutation(const std::string& document,
                                                         const std::optional<boost::json::object>& variables,
                                                         const std::string& scope, const std::string& context,
                                                         const std::string& idempotency_key) {
    (void)scope;    // tested by the apply runs against scopes(), and by the service
    (void)context;
    // The document serves only to find the operation. With no match the write is refused before
    // the session is touched.
    const std::string operation = whitelisted_write_operation(document);
    if (operation.empty()) throw ShopifyError(ui_text("connection.write_operation_blocked"));
    const KestrovaAuthSession session = _ensure_account_session();
    const boost::json::object vars = variables.value_or(boost::json::object{});
    // A caller's key is sent exactly as given; trimming only decides whether it is blank and a
    // derived one is needed.
    const std::string key = trim_text(idempotency_key).empty() ? derived_write_key(operation, shop_, vars) : idempotency_key;
    // Counted before the request, because a failure on the way back does not prove that the store
    // is unchanged.
    for (std::size_t i = 0; i < std::size(WHITELISTED_WRITES); ++i) {
        if (operation == WHITELISTED_WRITES[i].operation) ++writes_sent_[i];
    }
    boost::json::object reply;
    try {
        reply = backend_.shopify_mutation(session.access_token, shop_, operation, vars, key);
    } catch (const KestrovaBackendError& e) {
        const std::string message = trim_text(e.backend_message);
        // The service cannot tell whether this write took effect, so the user gets a message of
        // its own and not a plain failure.
        if (e.status_code == 409 && message.find("write_state_ambiguous") != std::string::npos) {
            throw ShopifyError(ui_text("connection.write_ambiguous"));
        }
        if (e.status_code == 403 && message.find("shop_not_authorized") != std::string::npos) {
            throw ShopifyError(ui_text("connection.shop_not_authorized"));
        }
        // A 401 ends here too, without the renewal and repeat that read_once does, which keeps a
        // write to one request.
        throw ShopifyError(e.what());
    }
    // A write that Shopify answered with errors did not succeed, whatever
    // `data` holds (often nothing, so no userErrors would show the failure).
    if (const boost::json::value* errors = errors_of(reply)) throw ShopifyError(graphql_error_text(*errors));
    return data_of(reply);
}

std::uint64_t SecureBackendShopifyClient::writes_sent(std::string_view operation) const {
    // The counters share the table's indexes, and being atomic they are read without the lock.
    for (std::size_t i = 0; i < std::size(WHITELISTED_WRITES); ++i) {
        if (operation == WHITELISTED_WRITES[i].operation) return writes_sent_[i].load();
    }
    return 0;
}

double SecureBackendShopifyClient::_throttle_wait_seconds(const boost::json::object& reply, int attempt) {
    // Members missing from the reply end as zeros in the values below, and the attempt number
    // alone then sets the wait.
    const boost::json::object& cost = json::get_object(json::get_object(reply, "extensions"), "cost");
    const boost::json::object& status = json::get_object(cost, "throttleStatus");
    const double available = number_of(status, "currentlyAvailable");
    const double restore = number_of(status, "restoreRate");
    double requested = number_of(cost, "requestedQueryCost");
    // The actual cost is used when the reply gives no requested cost.
    if (requested == 0) requested = number_of(cost, "actualQueryCost");
    if (restore > 0) {
        const double missing = std::max(0.0, requested - available);
        // Waits until the missing points have refilled, plus a small margin. With 500 requested,
        // 100 available and 50 restored a second, that is 400 / 50 + 0.35 = 8.35 seconds; the cap
        // is 30.
        if (missing > 0) return std::clamp(missing / restore + 0.35, 0.35, 30.0);
        // The points would suffice, yet Shopify throttled the read, so a nearly empty bucket gets
        // a short wait. At a restore rate of 50 the floor is 20, and 5 available points give (20 -
        // 5) / 50 = 0.3 seconds.
        const double floor = std::max(20.0, restore * 0.25);
        if (available < floor) return std::clamp((floor - available) / restore, 0.2, 2.0);
    }
    // Without a restore rate, or with enough points on record, the wait grows by attempt: 1
    // second, 2.25, 3.5 and so on. query passes attempts 0 to 6, so its longest wait by this rule
    // is 8.5 seconds.
    return std::min(1.0 + attempt * 1.25, 12.0);
}

}  // namespace tessellor
