/*
 * Takes a snapshot of the stored records and staged plans for a list build, and turns the built
 * list's shown or ticked ids back into stored records.
 */
#include "desktop/lists/record_list_build.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/lists/list_model.h"
#include "desktop/lists/list_proxy.h"

namespace tessellor {

RecordListInput record_list_input(const RecordList& stored, const PendingMap& pending) {
    auto plans = std::make_shared<PendingMap>();
    plans->reserve(pending.size());
    for (const auto& entry : pending) {
        // A plan that is not an object is left out, as if nothing were staged for that key.
        if (!entry.value().is_object()) continue;
        (*plans)[entry.key()] = json::object{{"payload", json::get_object(entry.value().get_object(), "payload")}};
    }
    // The list itself is copied, so later changes to the caller's list do not reach a running
    // build.
    return {std::make_shared<const RecordList>(stored), std::move(plans)};
}

std::string shown_count_text(int shown, std::size_t total, std::size_t pending) {
    return ui_text("Gösterilen:") + " " + std::to_string(shown) + " / " + std::to_string(total) + " • " +
           std::to_string(pending) + " " + ui_text("değişiklik bekliyor");
}

// Ids that by_id lacks are skipped, so the result can be shorter than the shown rows.
RecordList shown_records(const ListProxy& proxy, const RecordMap& by_id) {
    RecordList shown;
    for (const auto& id : proxy.shown_ids()) {
        if (const auto found = by_id.find(id); found != by_id.end()) shown.push_back(found->second);
    }
    return shown;
}

// The proxy is not asked, so ticked rows hidden by the filter count too.
RecordList ticked_records(const ListModelBase& model, const RecordList& stored) {
    RecordList ticked;
    const auto& ids = model.ticked_ids();
    if (ids.empty()) return ticked;
    for (const auto& record : stored) {
        if (record && ids.count(json::get_string(*record, "id"))) ticked.push_back(record);
    }
    return ticked;
}

}  // namespace tessellor
