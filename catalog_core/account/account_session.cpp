#include "catalog_core/account/account_session.h"
#include "catalog_core/base/time_stamps.h"

#include "catalog_core/account/backend_text.h"
#include "catalog_core/base/constants.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/base/json_io.h"
#include "catalog_core/platform/platform.h"

#include <ctime>
#include <mutex>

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
        record["access_token"] = platform::unprotect_token(json::get_string(record, "access_token_protected"));
        record["refresh_token"] = platform::unprotect_token(json::get_string(record, "refresh_token_protected"));
        return record;
    } catch (...) {
        return {};
    }
}

void save_account_session(const KestrovaAuthSession& session, const std::string& shop) {
    boost::json::object record;
    record["email"] = lower_text(trim_text(session.email));
    record["shop"] = lower_text(trim_text(shop));
    record["access_token_protected"] = platform::protect_token(session.access_token);
    record["refresh_token_protected"] = platform::protect_token(session.refresh_token);
    record["expires_at"] = session.expires_at;
    record["auth_mode"] = ACCOUNT_SESSION_AUTH_MODE;
    record["saved_at"] = local_iso_now();
    std::lock_guard<std::mutex> guard(session_file_lock());
    json::write_json_atomic(app_paths().ACCOUNT_SESSION_PATH, record);
}

void forget_account_session() {
    std::lock_guard<std::mutex> guard(session_file_lock());
    remove_if_present(app_paths().ACCOUNT_SESSION_PATH);
}

void forget_connection_config() { remove_if_present(app_paths().CONFIG_PATH); }

KestrovaAuthSession session_from_record(const boost::json::object& record) {
    KestrovaAuthSession session;
    session.email = lower_text(trim_text(json::get_string(record, "email")));
    session.access_token = trim_text(json::get_string(record, "access_token"));
    session.refresh_token = trim_text(json::get_string(record, "refresh_token"));
    session.expires_at = json::get_double(record, "expires_at", 0);
    return session;
}

}  // namespace tessellor
