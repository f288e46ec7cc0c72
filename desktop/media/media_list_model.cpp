/*
 * Defines the list's columns and creates its model. Each column pairs a heading and width with
 * functions that read a MediaListRow: one for the shown text and, where ordering needs it, a
 * number or a text key. The same column set serves make_media_list_model and the preparing of rows
 * in refresh_media_list.
 */
#include "desktop/media/media_list_model.h"

#include "catalog_core/media/media_fields.h"
#include "desktop/shell/qt_text.h"

#include <QColor>

namespace tessellor {

namespace {

constexpr Qt::Alignment CENTRE = Qt::AlignCenter;
constexpr Qt::Alignment LEFT = Qt::AlignLeft | Qt::AlignVCenter;

MediaListModel::Columns make_media_columns() {
    using Row = MediaListRow;
    return {
        {{"pick", "common.select", 42, CENTRE, false, true}, nullptr, nullptr, nullptr},
        {{"score", "SEO Puanı", 82, CENTRE},
         [](const Row& r) { return QString::number(r.score) + QStringLiteral("/100"); },
         [](const Row& r) { return std::int64_t{r.score}; }, nullptr},
        {{"product", "Ürün", 220, LEFT, true}, [](const Row& r) { return qs(r.product); }, nullptr,
         [](const Row& r) { return r.product_key(); }},
        {{"filename", "Dosya Adı", 205, LEFT}, [](const Row& r) { return qs(r.filename); }, nullptr,
         [](const Row& r) { return r.filename_key(); }},
        {{"alt", "ALT Metni", 250, LEFT, true},
         [](const Row& r) { return r.alt.empty() ? QStringLiteral("—") : qs(r.alt); }, nullptr,
         [](const Row& r) { return r.alt_key(); }},
        {{"size", "Boyut", 78, CENTRE}, [](const Row& r) { return qs(media_size_text(r.width, r.height)); },
         [](const Row& r) { return r.area(); }, nullptr},
        {{"status", "Durum", 75, CENTRE}, [](const Row& r) { return qs(r.status_text); }, nullptr,
         [](const Row& r) { return std::string_view(r.status_key); }},
    };
}

}  // namespace

// Built on the first call and shared from then on; C++ guarantees that this happens once even if
// the worker and the window thread arrive together.
const MediaListModel::Columns& media_list_columns() {
    static const MediaListModel::Columns columns = make_media_columns();
    return columns;
}

MediaListModel* make_media_list_model(QObject* parent) {
    auto* model = new MediaListModel(media_list_columns(), [](const MediaListRow& r) { return r.pending; }, parent);
    model->set_highlight_colour(QColor(MEDIA_PENDING_BACKGROUND));
    return model;
}

}  // namespace tessellor
