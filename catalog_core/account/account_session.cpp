/*
 * Reads and writes the session file, holding the tokens in protected form on disk and in plain
 * form in the loaded record. A save builds a record with session_record, and put_in_place stages
 * it and renames it, through the caller's gate if there is one. Saves that depend on the file's
 * present content read and replace it under a single hold of session_file_lock. Loading takes no
 * lock, which lets those saves call it while they hold the mutex.
 */
#include "catalog_core/account/account_session.h"
#include "catalog_core/base/time_stamps.h"

#include "catalog_core/account/backend_text.h"
#include "catalog_core/base/constants.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/base/json_io.h"
#include "catalog_core/platform/platform.h"

#include <ctime>
#include <mutex>
#include <optional>

namespace tessellor {
namespace {

// One writer of the session file at a time: saves and deletes never mix.
std::mutex& session_file_lock() {
    static std::mutex m;
    return m;
}

void remove_if_present(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
    // A file that is already gone meets the goal of the call; other errors are thrown, so a failed
    // delete is not taken for a sign-out.
    if (ec && ec != std::errc::no_such_file_or_directory) {
        throw std::filesystem::filesystem_error("cannot delete file", path, ec);
    }
}

}  // namespace

boost::json::object load_account_session() {
    try {
        boost::json::value v = json::read_file(app_paths().ACCOUNT_SESSION_PATH);
        if (!v.is_object()) return {};
        boost::json::object record = std::move(v.get_object());
        // The plain tokens are added beside the protected keys in memory only. session_record
        // builds its record afresh, so they do not reach the file.
        record["access_token"] = platform::unprotect_token(json::get_string(record, "access_token_protected"));
        record["refresh_token"] = platform::unprotect_token(json::get_string(record, "refresh_token_protected"));
        return record;
    } catch (...) {
        // Whatever fails, the caller sees an empty record and treats it as having no session.
        return {};
    }
}

namespace {

boost::json::object session_record(const KestrovaAuthSession& session, const std::string& shop) {
    boost::json::object record;
    record["email"] = lower_text(trim_text(session.email));
    // Stored in the same form as shop_key yields, trimmed and lower-cased.
    record["shop"] = lower_text(trim_text(shop));
    record["access_token_protected"] = platform::protect_token(session.access_token);
    record["refresh_token_protected"] = platform::protect_token(session.refresh_token);
    record["expires_at"] = session.expires_at;
    record["auth_mode"] = ACCOUNT_SESSION_AUTH_MODE;
    record["saved_at"] = local_iso_now();
    return record;
}

// Stages the record beside the session file and lets the gate rename it.
// The caller holds the session file lock.
bool put_in_place(const boost::json::object& record, const SessionFileGate& gate) {
    // The full text is written before the gate is asked, so a slow disk does not lengthen the time
    // the gate holds its own lock.
    json::StagedFile staged(app_paths().ACCOUNT_SESSION_PATH, json::dump_pretty(record) + "\n");
    const auto rename = [&staged] { staged.commit(); };
    // An empty std::function throws when called, so a missing gate needs its own path.
    if (!gate) {
        rename();
        return true;
    }
    return gate(rename);
}

// The saved session of this e-mail, or nothing.
std::optional<KestrovaAuthSession> saved_session_of(const std::string& email, std::string* shop = nullptr) {
    const boost::json::object record = load_account_session();
    if (record.empty()) return std::nullopt;
    KestrovaAuthSession saved = session_from_record(record);
    // The record's e-mail is already normalised by session_from_record, so only the argument is.
    // An empty one never matches, not even an empty argument.
    if (saved.email.empty() || saved.email != lower_text(trim_text(email))) return std::nullopt;
    if (shop) *shop = json::get_string(record, "shop");
    return saved;
}

}  // namespace

bool save_account_session(const KestrovaAuthSession& session, const std::string& shop, const SessionFileGate& gate) {
    // Built before the lock because it depends on nothing in the file; the token protection then
    // keeps no other writer waiting.
    const boost::json::object record = session_record(session, shop);
    std::lock_guard<std::mutex> guard(session_file_lock());
    return put_in_place(record, gate);
}

bool save_renewed_account_session(const KestrovaAuthSession& session, const std::string& shop,
                                  const SessionFileGate& gate) {
    std::lock_guard<std::mutex> guard(session_file_lock());
    std::string kept_shop;
    // Read under the same lock as the write below, so no other save can change the shop in
    // between. If the file holds shop b.example and a renewal arrives with a.example, b.example is
    // written.
    const bool same_account = saved_session_of(session.email, &kept_shop).has_value();
    return put_in_place(session_record(session, same_account ? kept_shop : shop), gate);
}

bool save_account_session_shop(const std::string& email, const std::string& shop, const SessionFileGate& gate) {
    std::lock_guard<std::mutex> guard(session_file_lock());
    const std::optional<KestrovaAuthSession> saved = saved_session_of(email);
    if (!saved) return gate ? gate([] {}) : true;  // nothing to write; the gate still answers
    // The tokens come from the file and not from the caller, and are protected anew along with the
    // new shop.
    return put_in_place(session_record(*saved, shop), gate);
}

void forget_account_session() {
    std::lock_guard<std::mutex> guard(session_file_lock());
    remove_if_present(app_paths().ACCOUNT_SESSION_PATH);
}

void forget_connection_config() { remove_if_present(app_paths().CONFIG_PATH); }

bool is_signed_in_record(const boost::json::object& record) {
    // Looks at the plain token that load_account_session adds; a record holding just the protected
    // keys does not pass.
    return !trim_text(json::get_string(record, "email")).empty() &&
           !trim_text(json::get_string(record, "access_token")).empty();
}

KestrovaAuthSession session_from_record(const boost::json::object& record) {
    KestrovaAuthSession session;
    session.email = lower_text(trim_text(json::get_string(record, "email")));
    session.access_token = trim_text(json::get_string(record, "access_token"));
    session.refresh_token = trim_text(json::get_string(record, "refresh_token"));
    session.expires_at = json::get_double(record, "expires_at", 0);
    return session;
}

}  // namespace tessellor
