/*
 * Records which ids a run is about to write, before it begins. Products and images share one walk
 * over the pending entries and differ only in whether the staged payloads are copied. The marker's
 * size then decides between a read-back and a full synchronisation.
 */
#include "catalog_core/refresh/write_markers.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/text/text_keys.h"
#include "catalog_core/text/unicode_text.h"

#include <chrono>

namespace tessellor {

namespace {

double monotonic_seconds() {
    // The steady clock is not moved by changes to the system time, so differences between two
    // markers hold.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The id of a pending entry: its plan's id, else the entry's key; trimmed.
std::string entry_id(const boost::json::key_value_pair& member) {
    const auto* plan = member.value().if_object();
    std::string id = plan ? text::trim_space(json::get_string(*plan, "id")) : std::string();
    if (id.empty()) id = text::trim_space(std::string(member.key()));
    return id;
}

std::optional<WriteMarker> capture(const json::object& pending, bool with_payloads) {
    WriteMarker marker;
    std::vector<std::string> ids;
    for (const auto& member : pending) {
        const std::string id = entry_id(member);
        if (id.empty()) continue;
        ids.push_back(id);
        // Two entries can yield one id, one through its plan and one through its key; the first
        // payload is kept.
        if (!with_payloads || marker.payloads.count(id)) continue;
        const auto* plan = member.value().if_object();
        marker.payloads.emplace(id, plan ? json::get_object(*plan, "payload") : json::object{});
    }
    marker.ids = unique_record_ids(ids);
    if (marker.ids.empty()) return std::nullopt;
    marker.created_at = monotonic_seconds();
    return marker;
}

}  // namespace

bool marker_needs_full_sync(const WriteMarker& marker) {
    // A marker of 300 ids is still read back; 301 are not.
    return marker.requires_full || marker.ids.empty() || marker.ids.size() > TARGETED_REFRESH_MAX_RECORDS;
}

std::optional<WriteMarker> _capture_product_marker(const json::object& pending) { return capture(pending, false); }

std::optional<WriteMarker> _capture_media_marker(const json::object& pending) { return capture(pending, true); }

}  // namespace tessellor
