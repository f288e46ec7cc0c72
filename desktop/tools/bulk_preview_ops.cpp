// The bulk page's preview: the rows of the replacement over the loaded
// records with their staged changes laid over, the ticks and the selection
// display, and the page's reset.
#include "catalog_core/bulk/bulk_preview.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/changes/pending_model.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/qt_text.h"
#include "desktop/tools/bulk_centre.h"
#include "desktop/tools/bulk_page.h"
#include "desktop/tools/bulk_preview_model.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace tessellor {

const BulkField& chosen_bulk_field(ManagerApp& app) {
    const auto& fields = bulk_fields();
    BulkPage* page = app.bulk_page;
    const int at = page ? page->field_combo->currentIndex() : -1;
    return at >= 0 && at < static_cast<int>(fields.size()) ? fields[static_cast<std::size_t>(at)] : fields[0];
}

void update_bulk_selection_ui(ManagerApp& app) {
    BulkPage* page = app.bulk_page;
    if (!page) return;
    const auto& model = *page->preview_model;
    const std::size_t total = model.rows().size();
    const std::size_t ticked = model.ticked_rows().size();
    page->selected_var.set(
        ui_text("bulk.selected_count", {{"selected", std::to_string(ticked)}, {"total", std::to_string(total)}}));
    page->select_all_check->setChecked(total > 0 && ticked == total);
    page->apply_btn->setEnabled(ticked > 0);
}

namespace {

// Shows the preview message with no rows.
void empty_preview(BulkPage& page, const std::string& message) {
    page.preview_model->set_rows({}, {});
    page.preview_var.set(message);
}

}  // namespace

void refresh_bulk_preview(ManagerApp& app) {
    BulkPage* page = app.bulk_page;
    if (!page) return;
    const BulkField& field = chosen_bulk_field(app);
    const std::string find = ss(page->find_entry->text());
    if (!page->loaded || page->loaded->field_key != field.key) {
        empty_preview(*page, ui_text("bulk.fetch_first"));
    } else if (find.empty()) {
        empty_preview(*page, ui_text("bulk.preview_type_find"));
    } else if (writes_since_fetch(app, page->origin, std::string(field.entity))) {
        empty_preview(*page, ui_text("bulk.records_outdated"));
    } else {
        const BulkReplace replace{find, ss(page->replace_entry->text()), page->case_check->isChecked()};
        auto rows = bulk_preview_matches(page->loaded->records, field, replace,
                                         _pending_map_for_app(app, field.entity));
        std::set<std::string> ticked;
        for (const auto& row : rows) {
            if (!row.id.empty()) ticked.insert(row.id);
        }
        const std::size_t count = rows.size();
        page->preview_model->set_rows(std::move(rows), std::move(ticked));
        page->preview_var.set(ui_text("bulk.preview_count", {{"count", std::to_string(count)},
                                                             {"records", std::to_string(page->loaded->records.size())}}));
    }
    update_bulk_selection_ui(app);
}

void toggle_all_bulk_rows(ManagerApp& app, bool ticked) {
    BulkPage* page = app.bulk_page;
    if (!page) return;
    page->preview_model->tick_all(ticked);
}

void reset_bulk_page(ManagerApp& app) {
    BulkPage* page = app.bulk_page;
    if (!page) return;
    page->loaded.reset();
    page->origin = {};
    page->preview_model->set_rows({}, {});
    if (app.bulk_fr_count_var) app.bulk_fr_count_var->set(ui_text("bulk.not_loaded"));
    page->preview_var.set(ui_text("bulk.preview_waiting"));
    update_bulk_selection_ui(app);
}

void clear_bulk_page(ManagerApp& app) {
    BulkPage* page = app.bulk_page;
    if (!page) return;
    page->fetch.drop();
    reset_bulk_page(app);
}

void follow_bulk_pending(ManagerApp& app, const std::string& prefix) {
    BulkPage* page = app.bulk_page;
    if (!page || !page->loaded || page->preview_model->rows().empty()) return;
    const BulkField& field = chosen_bulk_field(app);
    if (prefix != field.entity) return;
    if (writes_since_fetch(app, page->origin, std::string(field.entity))) refresh_bulk_preview(app);
}

}  // namespace tessellor
