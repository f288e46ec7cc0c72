// The bulk page's preview: the rows of the replacement over the loaded
// records with their staged changes laid over, the ticks and the selection
// display, and the page's reset.
#include "catalog_core/bulk/bulk_preview.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/changes/pending_model.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/threading.h"
#include "desktop/tools/bulk_centre.h"
#include "desktop/tools/bulk_page.h"
#include "desktop/tools/bulk_preview_model.h"

#include <QCheckBox>
#include <QPointer>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

namespace tessellor {

// Falls back to the first field when there is no page or the combo has no current entry (index
// -1), so callers get a usable reference in those cases too. This needs bulk_fields() to hold at
// least one entry.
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
    const auto total = static_cast<std::size_t>(model.rowCount());
    const std::size_t ticked = model.ticked_ids().size();
    page->selected_var.set(
        ui_text("bulk.selected_count", {{"selected", std::to_string(ticked)}, {"total", std::to_string(total)}}));
    // With no rows, 0 ticked equals 0 in total, so the test for total > 0 keeps the box clear on
    // an empty list.
    page->select_all_check->setChecked(total > 0 && ticked == total);
    page->apply_btn->setEnabled(ticked > 0 && !page->preview_running && !page->staging_running);
}

namespace {

// Shows the preview message with no rows; a preview on its way is dropped.
void empty_preview(ManagerApp& app, BulkPage& page, const std::string& message) {
    // The raised number makes the result of a worker still running fail the generation check in
    // refresh_bulk_preview, which is why preview_running can be cleared here without waiting for
    // that worker.
    ++page.preview_generation;
    page.preview_running = false;
    page.preview_staged = {};
    page.preview_model->clear_ticks();
    page.preview_model->set_rows(std::vector<std::shared_ptr<const BulkPreviewRow>>{});
    page.preview_var.set(message);
    update_bulk_selection_ui(app);
}

// What the preview's worker works on: the loaded records and the staged
// entries of those records (copied), and what it gives back.
struct PreviewWork {
    // Shared ownership keeps the records alive for the worker even when the page lets go of them
    // during the run. The window thread also compares this pointer with the page's to see whether
    // the records were replaced.
    std::shared_ptr<const BulkRecords> loaded;
    const BulkField* field = nullptr;
    BulkReplace replace;
    PendingMap staged;
    std::optional<std::set<std::string>> ticks_before;  // keep_ticks: the ticks and ...
    std::set<std::string> shown_before;                 // ... the rows shown before
    PreparedRows<BulkPreviewRow> rows;
    std::vector<std::string> ticks;
    // Filled by the worker on an exception; the window thread reads an empty text as success.
    std::string error;
};

// Ticks a row when no earlier ticks are kept, when it was not shown before, or when it was ticked
// before. Example: a and b were shown and just a was ticked; a new preview with a, b and c ticks a
// and c, so b stays unticked. Rows without a record id are passed over.
std::vector<std::string> ticks_for(const PreviewWork& work) {
    std::vector<std::string> ticks;
    for (const auto& row : work.rows.rows) {
        if (row->match.id.empty()) continue;
        const bool keep = !work.ticks_before || !work.shown_before.count(row->id) || work.ticks_before->count(row->id);
        if (keep) ticks.push_back(row->id);
    }
    return ticks;
}

void show_preview(ManagerApp& app, BulkPage& page, PreviewWork& work) {
    page.preview_running = false;
    page.preview_staged = std::move(work.staged);
    // Counted before the rows are moved into the model, since the moved-from list can no longer be
    // relied on for the message below.
    const std::size_t count = work.rows.rows.size();
    page.preview_model->clear_ticks();
    page.preview_model->set_rows(std::move(work.rows));
    page.preview_model->tick_ids(work.ticks);
    page.preview_var.set(ui_text("bulk.preview_count", {{"count", std::to_string(count)},
                                                        {"records", std::to_string(work.loaded->records.size())}}));
    update_bulk_selection_ui(app);
}

}  // namespace

// Copies the staged entries whose key is among the loaded record ids. The worker gets this copy,
// so the window thread can go on changing the pending map. The result is empty without a page,
// loaded records or a pending map.
PendingMap staged_of_loaded_records(ManagerApp& app) {
    PendingMap out;
    BulkPage* page = app.bulk_page;
    const PendingMap* pending = _pending_map_for_app(app, chosen_bulk_field(app).entity);
    if (!page || !page->loaded || !pending) return out;
    for (const auto& member : *pending) {
        if (page->loaded->ids.count(std::string(member.key()))) out.emplace(member.key(), member.value());
    }
    return out;
}

// Checks in order that the loaded records belong to the chosen field, that there is a search text
// and that nothing was written since the fetch; the first failed check shows its message with no
// rows. Otherwise the inputs are gathered on the window thread, the rows are made on a worker, and
// the result is posted back.
void refresh_bulk_preview(ManagerApp& app, bool keep_ticks) {
    BulkPage* page = app.bulk_page;
    if (!page) return;
    const BulkField& field = chosen_bulk_field(app);
    const std::string find = ss(page->find_entry->text());
    if (!page->loaded || page->loaded->field_key != field.key) {
        empty_preview(app, *page, ui_text("bulk.fetch_first"));
        return;
    }
    if (find.empty()) {
        empty_preview(app, *page, ui_text("bulk.preview_type_find"));
        return;
    }
    if (writes_since_fetch(app, page->origin, std::string(field.entity))) {
        empty_preview(app, *page, ui_text("bulk.records_outdated"));
        return;
    }
    auto work = std::make_shared<PreviewWork>();
    work->loaded = page->loaded;
    work->field = &field;
    work->replace = BulkReplace{find, ss(page->replace_entry->text()), page->case_check->isChecked()};
    work->staged = staged_of_loaded_records(app);
    if (keep_ticks) {
        // Both the ticks and the shown rows are needed: the ticks alone could not tell a row the
        // user unticked from one that is new in this preview.
        const auto& ticked = page->preview_model->ticked_ids();
        work->ticks_before = std::set<std::string>(ticked.begin(), ticked.end());
        for (const auto& row : page->preview_model->rows()) work->shown_before.insert(row->id);
    }
    // Each request takes a new number, so when the search text changes twice quickly, the first
    // result no longer matches and the second one is shown.
    const std::uint64_t generation = ++page->preview_generation;
    page->preview_running = true;
    update_bulk_selection_ui(app);
    // The page may be destroyed while the worker runs; the QPointer then turns null, where a plain
    // pointer would dangle. It is read on the window thread, inside the posted function.
    const QPointer<BulkPage> alive(page);
    run_worker([&app, alive, work, generation] {
        try {
            work->rows = prepare_bulk_preview_rows(
                bulk_preview_matches(work->loaded->records, *work->field, work->replace, &work->staged));
            work->ticks = ticks_for(*work);
        } catch (const std::exception& e) {
            work->error = e.what();
        }
        post_to_window(app, [&app, alive, work, generation] {
            // Drops the result when the page is gone, when a later request or an emptied preview
            // raised the generation, or when other records were loaded meanwhile.
            if (!alive || alive->preview_generation != generation || alive->loaded != work->loaded) return;
            if (!work->error.empty()) empty_preview(app, *alive, ui_text("bulk.preview_failed", {{"error", work->error}}));
            else show_preview(app, *alive, *work);
        });
    });
}

void drop_bulk_ticks_without_record(ManagerApp& app) {
    BulkPage* page = app.bulk_page;
    if (!page) return;
    BulkPreviewModel& model = *page->preview_model;
    std::vector<int> rows;
    // The rows are collected first and unticked in one call, so the loop does not change ticks
    // while it is reading them.
    for (int r = 0; r < model.rowCount(); ++r) {
        if (model.row(r).match.id.empty() && model.is_ticked(model.id_at(r))) rows.push_back(r);
    }
    if (!rows.empty()) model.untick_rows(rows);
}

void toggle_all_bulk_rows(ManagerApp& app, bool ticked) {
    BulkPage* page = app.bulk_page;
    if (!page) return;
    BulkPreviewModel& model = *page->preview_model;
    if (!ticked) {
        model.clear_ticks();
        return;
    }
    // Rows without a record id are left out, in line with ticks_for.
    std::vector<int> rows;
    for (int r = 0; r < model.rowCount(); ++r) {
        if (!model.row(r).match.id.empty()) rows.push_back(r);
    }
    model.tick_rows(rows);
}

void reset_bulk_page(ManagerApp& app) {
    BulkPage* page = app.bulk_page;
    if (!page) return;
    // The records go first, so a refresh after this point stops at the message asking for a fetch
    // until new ones are loaded.
    page->loaded.reset();
    page->origin = {};
    if (app.bulk_fr_count_var) app.bulk_fr_count_var->set(ui_text("bulk.not_loaded"));
    empty_preview(app, *page, ui_text("bulk.preview_waiting"));
}

void clear_bulk_page(ManagerApp& app) {
    BulkPage* page = app.bulk_page;
    if (!page) return;
    page->fetch.drop();
    reset_bulk_page(app);
}

// Rebuilds a shown preview when its entity was written to since the fetch; refresh_bulk_preview
// then meets the same condition and replaces the rows with a message. A change that was merely
// staged leaves the preview as it is.
void follow_bulk_pending(ManagerApp& app, const std::string& prefix) {
    BulkPage* page = app.bulk_page;
    if (!page || !page->loaded || page->preview_model->rowCount() == 0) return;
    const BulkField& field = chosen_bulk_field(app);
    if (prefix != field.entity) return;
    if (writes_since_fetch(app, page->origin, std::string(field.entity))) refresh_bulk_preview(app);
}

}  // namespace tessellor
