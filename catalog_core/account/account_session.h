#pragma once
// The saved account session (kestrova_session.json): e-mail, last shop and
// the two tokens in protected form.

#include "catalog_core/account/kestrova_auth_session.h"

#include <boost/json.hpp>

#include <functional>
#include <string>

namespace tessellor {

inline constexpr const char* ACCOUNT_SESSION_AUTH_MODE = "kestrova_supabase_oauth";

// Every key of the file plus `access_token` and `refresh_token` in plain
// form; an empty object when there is no readable session (a missing,
// damaged or foreign file, or a token that cannot be unprotected).
boost::json::object load_account_session();

// How a save puts its file in place. Every save builds its record (the
// tokens protected) and writes it in full to a temporary file first; the
// gate then runs `rename`, which moves that file over the session file, or
// declines, and says whether it ran it. Without a gate the rename runs. The
// auth-generation test is such a gate, so only the test and the rename run
// under its lock.
using SessionFileGate = std::function<bool(const std::function<void()>& rename)>;

// Writes the file whole (atomic replace under one save lock); failures of the
// file system pass to the caller and leave the existing file as it was.
// False when the gate declined (nothing changed).
bool save_account_session(const KestrovaAuthSession& session, const std::string& shop = "",
                          const SessionFileGate& gate = {});

// The tokens of a renewal. When the file holds a session of this e-mail, its
// shop stays: the shop belongs to the steps that choose one, and a renewal
// made by the client of an earlier shop never puts that shop back. Without
// such a session the file is written with `shop`.
bool save_renewed_account_session(const KestrovaAuthSession& session, const std::string& shop,
                                  const SessionFileGate& gate = {});

// Sets only the shop of the saved session of this e-mail; its tokens stay as
// the file holds them, so a renewal made meanwhile is never undone. When the
// file holds no readable session of this e-mail nothing is written. False
// when the gate declined.
bool save_account_session_shop(const std::string& email, const std::string& shop, const SessionFileGate& gate = {});

// Deletes the file; a missing file is no error.
void forget_account_session();
// Deletes connection.json of an earlier developer connection; a missing file is no error.
void forget_connection_config();

// True when a loaded record is a session one can work with: an e-mail and an
// access token. A record whose tokens could not be read (protected for
// another user or system, or under a lost key) keeps its e-mail for the
// sign-in form but is no session.
bool is_signed_in_record(const boost::json::object& record);

// The session of a loaded record: e-mail lower-cased, tokens trimmed,
// expires_at as a number or 0.
KestrovaAuthSession session_from_record(const boost::json::object& record);

}  // namespace tessellor
