#pragma once
// The two lists of the tags centre over the shared prepared-list models:
// every tag of the fetch with its product count, in the index's order (the
// search filters them through the proxy), and the products of the selected
// tag. Their rows are made once, on the fetch's worker.

#include "catalog_core/tags/tags_snapshot.h"
#include "desktop/lists/prepared_list_model.h"

#include <QObject>

#include <cstddef>
#include <string>

namespace tessellor {

// One tag of the list: the tag is the row's id.
struct TagRow {
    std::string id;
    std::size_t count = 0;
    std::string key;  // normalize_label form, for the search
    bool operator==(const TagRow&) const = default;
};

using TagListModel = PreparedListModel<TagRow>;
using TagProductsModel = PreparedListModel<TagsProductRow>;

// Columns: tag, count; and product, tags.
TagListModel* make_tag_list_model(QObject* parent);
TagProductsModel* make_tag_products_model(QObject* parent);

// The rows of every tag of the snapshot, in the index's sorted order (any thread).
PreparedRows<TagRow> prepare_tag_rows(const TagsSnapshot& snapshot);

}  // namespace tessellor
