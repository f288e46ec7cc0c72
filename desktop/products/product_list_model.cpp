/*
 * Defines the columns of the product list and creates the model that shows them. Each column pairs
 * its heading data with functions that read one ProductListRow, and the model marks rows that have
 * a pending change with a background colour. The worker build in the product list uses the same
 * column table, so rows are prepared for the columns the model has.
 */
#include "desktop/products/product_list_model.h"

#include "desktop/shell/qt_text.h"

#include <QColor>


namespace tessellor {

namespace {

constexpr Qt::Alignment CENTRE = Qt::AlignCenter;
constexpr Qt::Alignment LEFT = Qt::AlignLeft | Qt::AlignVCenter;

QString dash_or(const std::string& text) { return text.empty() ? QStringLiteral("—") : qs(text); }

ProductListModel::Columns make_product_columns() {
    using Row = ProductListRow;
    // After the heading data come three functions: the displayed text, a number and a key text,
    // with nullptr where a column has none. A score of 72 gives "72/100" as text but 72 as number.
    // The pick column has none of them.
    return {
        {{"pick", "common.select", 42, CENTRE, false, true}, nullptr, nullptr, nullptr},
        {{"score", "SEO Puanı", 82, CENTRE},
         [](const Row& r) { return QString::number(r.score) + QStringLiteral("/100"); },
         [](const Row& r) { return std::int64_t{r.score}; }, nullptr},
        {{"title", "Ürün", 245, LEFT, true}, [](const Row& r) { return qs(r.title); }, nullptr,
         [](const Row& r) { return std::string_view(r.title_key); }},
        {{"vendor", "Marka", 100, LEFT}, [](const Row& r) { return qs(r.vendor); }, nullptr,
         [](const Row& r) { return std::string_view(r.vendor_key); }},
        {{"stock", "Stok", 58, CENTRE},
         [](const Row& r) { return r.has_stock ? QString::number(r.stock) : QStringLiteral("—"); },
         [](const Row& r) { return r.stock; }, nullptr},
        {{"media", "Resim", 58, CENTRE}, [](const Row& r) { return QString::number(r.media_count); },
         [](const Row& r) { return r.media_count; }, nullptr},
        {{"category", "Kategori", 125, LEFT}, [](const Row& r) { return dash_or(r.category); }, nullptr,
         [](const Row& r) { return std::string_view(r.category_key); }},
        {{"status", "Durum", 75, CENTRE}, [](const Row& r) { return qs(r.status_text); }, nullptr,
         [](const Row& r) { return std::string_view(r.status_key); }},
    };
}

}  // namespace

const ProductListModel::Columns& product_list_columns() {
    // Built on the first call and then shared. The first call may come from the worker or the
    // window thread, and C++ makes the initialisation of a local static safe for both.
    static const ProductListModel::Columns columns = make_product_columns();
    return columns;
}

ProductListModel* make_product_list_model(QObject* parent) {
    // The second argument tells which rows get the highlight colour set below.
    auto* model = new ProductListModel(product_list_columns(), [](const ProductListRow& r) { return r.pending; }, parent);
    model->set_highlight_colour(QColor(PRODUCT_PENDING_BACKGROUND));
    return model;
}

}  // namespace tessellor
