#pragma once
// The write keys of staged changes: one key per plan and slot, sent with its
// write as the idempotency key, so a retry of the same unchanged plan resends
// the same key. A key is "tl54-", the slot, "-" and 36 lower-case hex digits
// (18 bytes from the system's secure random source).

#include "catalog_core/pending/pending_types.h"

#include <string>
#include <string_view>

namespace tessellor {

// The plan's key for the slot, made and stored in its "_write_keys" when
// missing or blank, else returned as stored (trimmed). Works on pending
// collection entries too. Throws std::runtime_error when the random source fails.
std::string _pending_write_key(json::object& plan, std::string_view slot);

// A new key for the slot, not stored anywhere.
std::string new_write_key(std::string_view slot);

}  // namespace tessellor
