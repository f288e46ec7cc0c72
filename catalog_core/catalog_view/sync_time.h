#pragma once
// The stored time of a synchronisation as the last-sync labels show it.

#include <string>
#include <string_view>

namespace tessellor {

// "%d.%m.%Y %H:%M" of an ISO 8601 date and time. A trailing "Z" reads as
// "+00:00"; a time with a zone is shown in the computer's local zone, one
// without as written. The empty text gives the never-synchronised text
// (sync.never); a text that does not read as a time comes back unchanged.
std::string _format_sync_time(std::string_view stored);

}  // namespace tessellor
