/*
 * Defines the columns of the tag list and of the product list, makes their models, and turns a
 * tags snapshot into prepared tag rows. The tag model and the row preparation use the same column
 * table, so the prepared cells match the columns shown.
 */
#include "desktop/tools/tag_list_models.h"

#include "desktop/shell/qt_text.h"

namespace tessellor {
namespace {

constexpr Qt::Alignment LEFT = Qt::AlignLeft | Qt::AlignVCenter;

const TagListModel::Columns& tag_columns() {
    // Built on the first call and kept until the program ends. C++ makes this first build safe
    // across threads, which matters because rows may be prepared on a worker.
    static const TagListModel::Columns columns = {
        {{"tag", "tags.center.col.tag", 230, LEFT}, [](const TagRow& r) { return qs(r.id); }, nullptr,
         nullptr},
        {{"count", "tags.center.col.count", 95, Qt::AlignCenter}, [](const TagRow& r) { return QString::number(r.count); },
         nullptr, nullptr},
    };
    return columns;
}

const TagProductsModel::Columns& product_columns() {
    static const TagProductsModel::Columns columns = {
        {{"product", "tags.center.col.product", 310, LEFT}, [](const TagsProductRow& r) { return qs(r.title); },
         nullptr, nullptr},
        {{"tags", "tags.center.col.product_tags", 480, LEFT}, [](const TagsProductRow& r) { return qs(r.tags_text); },
         nullptr, nullptr},
    };
    return columns;
}

}  // namespace

TagListModel* make_tag_list_model(QObject* parent) { return new TagListModel(tag_columns(), nullptr, parent); }

TagProductsModel* make_tag_products_model(QObject* parent) {
    return new TagProductsModel(product_columns(), nullptr, parent);
}

PreparedRows<TagRow> prepare_tag_rows(const TagsSnapshot& snapshot) {
    std::vector<std::shared_ptr<const TagRow>> rows;
    rows.reserve(snapshot.index.sorted.size());
    // The sorted list holds positions in entries, not tags: {2, 0} gives the row of entry 2 first,
    // then that of entry 0.
    for (const std::size_t at : snapshot.index.sorted) {
        const TagEntry& entry = snapshot.index.entries[at];
        rows.push_back(std::make_shared<const TagRow>(TagRow{entry.tag, entry.count(), entry.key}));
    }
    return TagListModel::prepare(std::move(rows), tag_columns());
}

}  // namespace tessellor
