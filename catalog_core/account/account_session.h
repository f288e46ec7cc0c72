#pragma once
// The saved account session (kestrova_session.json): e-mail, last shop and
// the two tokens in protected form.

#include "catalog_core/account/kestrova_auth_session.h"

#include <boost/json.hpp>

#include <string>

namespace tessellor {

inline constexpr const char* ACCOUNT_SESSION_AUTH_MODE = "kestrova_supabase_oauth";

// Every key of the file plus `access_token` and `refresh_token` in plain
// form; an empty object when there is no readable session (a missing,
// damaged or foreign file, or a token that cannot be unprotected).
boost::json::object load_account_session();

// Writes the file whole (atomic replace under one save lock); failures of the
// file system pass to the caller and leave the existing file as it was.
void save_account_session(const KestrovaAuthSession& session, const std::string& shop = "");

// Deletes the file; a missing file is no error.
void forget_account_session();
// Deletes connection.json of an earlier developer connection; a missing file is no error.
void forget_connection_config();

// The session of a loaded record: e-mail lower-cased, tokens trimmed,
// expires_at as a number or 0.
KestrovaAuthSession session_from_record(const boost::json::object& record);

}  // namespace tessellor
