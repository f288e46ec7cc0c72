#pragma once
// What an apply run is about to write, for the read-back after it: the ids
// of the records pending when the run began (written or not), whether the
// run may create a record whose id is not known yet, and, for images, the
// payload staged for each id.

#include "catalog_core/base/json_io.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tessellor {

struct WriteMarker {
    std::vector<std::string> ids;               // trimmed, blanks dropped, each once, first-seen order
    bool requires_full = false;                 // collections: a create or an entry without id
    std::map<std::string, json::object> payloads;  // images: id -> copy of its staged payload
    double created_at = 0;                      // monotonic clock, seconds
};

// Above this many records a read-back would cost more requests than the
// page's incremental synchronisation (which also shows progress and can be
// cancelled), so the synchronisation runs instead.
inline constexpr std::size_t TARGETED_REFRESH_MAX_RECORDS = 300;

// True when the read-back of marker should give way to the page's
// synchronisation: a possible create, no ids, or too many records.
bool marker_needs_full_sync(const WriteMarker& marker);

// Products: each entry's plan id, else its key. Nothing when no id.
std::optional<WriteMarker> _capture_product_marker(const json::object& pending);
// Images: each entry's plan id, else its key, with a copy of its payload.
std::optional<WriteMarker> _capture_media_marker(const json::object& pending);

}  // namespace tessellor
