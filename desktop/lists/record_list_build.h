#pragma once
// What the rows of a record list (the stored records with their staged plans
// laid over) are built from on a worker, and what the window shows of the
// built list: the records of the shown and of the ticked rows, and the count
// of shown rows.

#include "catalog_core/catalog_view/record_lists.h"
#include "catalog_core/pending/pending_types.h"

#include <cstddef>
#include <memory>
#include <string>

namespace tessellor {

class ListModelBase;
class ListProxy;

// What a build may read: the stored list (shared immutable records) and, of
// each staged plan, only its payload.
struct RecordListInput {
    std::shared_ptr<const RecordList> stored;
    std::shared_ptr<const PendingMap> plans;
};
RecordListInput record_list_input(const RecordList& stored, const PendingMap& pending);

// "Gösterilen: {shown} / {total} • {pending} değişiklik bekliyor", translated.
std::string shown_count_text(int shown, std::size_t total, std::size_t pending);

// The stored records of the rows the proxy shows, in shown order.
RecordList shown_records(const ListProxy& proxy, const RecordMap& by_id);
// The stored records whose id is ticked in the model, in stored order.
RecordList ticked_records(const ListModelBase& model, const RecordList& stored);

}  // namespace tessellor
