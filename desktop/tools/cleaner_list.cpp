// The cleaner's issue list: the analysis on a worker, the redraw from the
// prepared listing, the selected finding's card and affected rows, and the
// action controls.
#include "catalog_core/account/auth_generation.h"
#include "catalog_core/cleaner/cleaner_affected.h"
#include "catalog_core/cleaner/cleaner_fix.h"
#include "catalog_core/cleaner/cleaner_page_texts.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/threading.h"
#include "desktop/tools/cleaner_affected_model.h"
#include "desktop/tools/cleaner_centre.h"
#include "desktop/tools/cleaner_issue_model.h"
#include "desktop/tools/cleaner_page.h"

#include <QItemSelectionModel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeView>

#include <algorithm>
#include <exception>

namespace tessellor {
namespace {

// The position of a finding of the shown listing in it.
std::size_t index_of(const CleanerPage& page, const CleanerFinding& finding) {
    // Works by pointer distance, so the finding has to be an element of the listing's own vector;
    // a copy of it would make the subtraction undefined. The third element gives 2.
    return static_cast<std::size_t>(&finding - page.listing->findings->data());
}

// The pointer leads into the listing's vector and is good only as long as that listing is held. A
// missing listing or an index past the end gives nullptr.
const CleanerFinding* finding_of(const CleanerPage& page, std::size_t index) {
    if (!page.listing || index >= page.listing->findings->size()) return nullptr;
    return &(*page.listing->findings)[index];
}

// The group key of the filter's text; empty for "Tümü" (every group).
std::string group_filter_key(const CleanerPage& page) {
    const std::string& shown = page.cleaner_group_filter_var.get();
    // The filter holds a translated label, so each known group's label is compared with it. A text
    // that matches none gives an empty key and thereby no group filter.
    for (const auto group : CLEANER_GROUPS) {
        if (shown == _cleaner_group_label(group)) return std::string(group);
    }
    return {};
}

// The action cell of a finding row: the group's action, and how many of its
// records already have a staged change of its field.
std::pair<QString, QString> action_cell(const CleanerFinding& finding, std::string_view group,
                                        const PendingMap& pending) {
    const std::size_t staged = cleaner_staged_count(finding, pending);
    std::string action = _cleaner_action_label(group);
    // The empty tooltip tells the issue model that nothing is staged, so it shows neither hover
    // text nor the blue colour.
    if (staged == 0) return {qs(action), QString()};
    const TextParams params{{"count", std::to_string(staged)}, {"field", _cleaner_field_label(finding.field)}};
    action += " • " + ui_text("cleaner.staged.mark", params);
    return {qs(action), qs(ui_text(finding.field == "tags" ? "cleaner.staged.tooltip_tags" : "cleaner.staged.tooltip",
                                   params))};
}

std::vector<CleanerIssueGroup> issue_groups(const ManagerApp& app, const CleanerPage& page) {
    std::vector<CleanerIssueGroup> groups;
    if (!page.listing) return groups;
    const CleanerListing& listing = *page.listing;
    // The filter returns positions in the full listing, not copies of findings. One position
    // serves both listing.findings and listing.entries, so these two have to stay in the same
    // order.
    for (const CleanerListGroup& listed : filter_cleaner_listing(listing, page.cleaner_search_var.get(),
                                                                 group_filter_key(page))) {
        CleanerIssueGroup group;
        group.group = std::string(listed.group);
        group.row_id = qs("cleaner_group_" + group.group);
        group.text = qs(_cleaner_group_label(listed.group) + " (" + std::to_string(listed.findings.size()) + ")");
        group.rows.reserve(listed.findings.size());
        for (std::size_t i = 0; i < listed.findings.size(); ++i) {
            const std::size_t index = listed.findings[i];
            const CleanerFinding& finding = (*listing.findings)[index];
            CleanerIssueRow row;
            // This number counts within the filtered group, so the same finding may get another
            // row id after a search. The selection is therefore restored by finding_id.
            row.row_id = qs("cleaner_" + group.group + "_" + std::to_string(i));
            row.finding = index;
            row.finding_id = finding.id;
            row.title = qs(listing.entries[index].list_title);
            row.affected = QString::number(static_cast<qulonglong>(finding.affected_ids.size()));
            // The tie fills both fields from one call, so the action text and its tooltip come
            // from the same staged count.
            std::tie(row.action, row.tooltip) = action_cell(finding, listed.group, app.product_pending);
            // A finding without a severity is shown as "review", which gets the neutral row
            // colour.
            row.severity = finding.severity.empty() ? QStringLiteral("review") : qs(finding.severity);
            group.rows.push_back(std::move(row));
        }
        groups.push_back(std::move(group));
    }
    return groups;
}

void set_metrics(CleanerPage& page) {
    // Without a listing a default-built CleanerMetrics is written, so the figures of an earlier
    // listing do not stay on the page.
    const CleanerMetrics metrics = page.listing ? page.listing->metrics : CleanerMetrics{};
    page.metric_issues_var.set(std::to_string(metrics.issues));
    page.metric_critical_var.set(std::to_string(metrics.critical));
    page.metric_fixable_var.set(std::to_string(metrics.fixable));
    page.metric_products_var.set(std::to_string(metrics.records));
}

// Selects a row without telling the listeners of the selection model. The caller has to run the
// selection handler itself, which makes it run once, after the list is complete.
void select_quietly(CleanerPage& page, const QModelIndex& index) {
    QItemSelectionModel* selection = page.issue_tree->selectionModel();
    {
        const QSignalBlocker block(selection);
        selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    page.issue_tree->scrollTo(index);
}

// The id of the finding whose row is selected (the model's rows carry it, so
// it stays right after the listing was replaced).
std::optional<std::string> selected_row_finding_id(const CleanerPage& page) {
    const QModelIndexList rows = page.issue_tree->selectionModel()->selectedRows();
    const CleanerIssueRow* row = rows.isEmpty() ? nullptr : page.issue_model->row_at(rows.front());
    return row ? std::optional<std::string>(row->finding_id) : std::nullopt;
}

// The buttons of the registered commands: enabled while their command is
// registered, the export only while a finding is shown.
void refresh_command_buttons(ManagerApp& app, CleanerPage& page) {
    const CleanerCommands& commands = app.cleaner_commands;
    page.sync_btn->setEnabled(static_cast<bool>(commands.sync));
    page.import_btn->setEnabled(static_cast<bool>(commands.import_excel));
    page.open_btn->setEnabled(static_cast<bool>(commands.open_affected));
    // Reads shown_finding_id, so callers set or clear that id before they call this.
    page.export_btn->setEnabled(commands.export_affected && page.shown_finding_id.has_value());
}

// Puts the card into its state without a finding. The shown id, the target and the affected rows
// are cleared before the buttons are refreshed, because both refreshes read them: the export goes
// off and the selected count becomes 0.
void reset_card(ManagerApp& app, CleanerPage& page, bool has_data) {
    page.shown_finding_id.reset();
    page.card_title_var.set(ui_text(has_data ? "cleaner.no_issue" : "cleaner.no_data"));
    page.card_detail_var.set(ui_text(has_data ? "cleaner.no_issue_detail" : "cleaner.no_data_detail"));
    page.card_hint_var.set(ui_text("cleaner.action_hint.none"));
    page.set_target(CleanerTarget{{}, {}, ui_text("cleaner.target.none")});
    page.affected_model->set_rows(nullptr, {});
    page.target_btn->setEnabled(false);
    refresh_command_buttons(app, page);
    _refresh_cleaner_action_controls_for_app(app);
    // Has to come after the refresh above, which without a finding sets the review text on this
    // button.
    page.stage_btn->setText(button_text(ui_text("cleaner.stage.no_selection")));
}

// The list, the metrics, the pending line and the selection, from the
// listing in hand: the finding selected before stays selected while it is
// listed, else the first finding is selected, else the card says why none is.
void show_listing(ManagerApp& app, CleanerPage& page, bool has_data) {
    // Read before set_groups, since the model reset clears the selection. The id comes from the
    // model's rows, so it is still right when page.listing was already replaced.
    const std::optional<std::string> before = selected_row_finding_id(page);
    {
        const QSignalBlocker block(page.issue_tree->selectionModel());
        page.issue_model->set_groups(issue_groups(app, page));
    }
    // The reset also drops the spanned columns and the expansion, so both are applied again after
    // each new list.
    for (int g = 0; g < page.issue_model->rowCount(); ++g) page.issue_tree->setFirstColumnSpanned(g, {}, true);
    page.issue_tree->expandAll();
    set_metrics(page);
    if (app.cleaner_pending_var) {
        app.cleaner_pending_var->set(ui_text("cleaner.pending", {{"count", std::to_string(app.product_pending.size())}}));
    }
    QModelIndex wanted = before ? page.issue_model->index_of_finding(*before) : QModelIndex();
    // The earlier finding may be gone after a new analysis or hidden by the filter; the first one
    // listed takes its place.
    if (!wanted.isValid()) wanted = page.issue_model->first_finding_index();
    if (!wanted.isValid()) {
        reset_card(app, page, has_data);
        return;
    }
    select_quietly(page, wanted);
    // Called directly because select_quietly kept the selection signal from reaching it.
    _on_cleaner_select_for_app(app);
}

void start_analysis(ManagerApp& app, CleanerPage& page);

// The worker's result, on the window thread: shown only while the store and
// the records are the ones analysed; otherwise the refresh starts over.
void analysis_finished(ManagerApp& app, const TenantContext& context, const CleanerListingPtr& listing) {
    CleanerPage* page = app.cleaner_page;
    if (!page) return;
    // Cleared before the refreshes below: start_analysis would take a set flag for a run still
    // going on, and would merely note the request instead of starting.
    page->analysis_running = false;
    page->analysis_note_var.set("");
    const bool again = page->analysis_again;
    page->analysis_again = false;
    const bool tenant_current = _tenant_context_is_current_for_app(app, context);
    // Compares the findings the cache holds for the current records with the ones in this listing.
    // If the records changed during the run, the two are not the same object and the listing is
    // not shown.
    const bool data_current = app.cleaner_findings_cache->cached(app.cleaner_products, app.collections) ==
                              listing->findings;
    if (!tenant_current || !data_current) {
        // Nothing may keep the records of a store that is gone, or of data that was replaced.
        if (!data_current) app.cleaner_findings_cache->clear();
        _refresh_cleaner_list_for_app(app);
        return;
    }
    // The listing and the app's findings are set together, so both refer to the same findings
    // object.
    page->listing = listing;
    app.cleaner_findings = listing->findings;
    // A refresh was asked for during the run, perhaps with another search text. The findings are
    // now in the cache and the listing is in place, so the new refresh can redraw from them
    // without another analysis.
    if (again) {
        _refresh_cleaner_list_for_app(app);
        return;
    }
    show_listing(app, *page, true);
}

void analysis_failed(ManagerApp& app, const std::string& message) {
    CleanerPage* page = app.cleaner_page;
    if (!page) return;
    page->analysis_running = false;
    // A refresh noted during the failed run is dropped along with it, so a failing analysis does
    // not start itself again.
    page->analysis_again = false;
    page->analysis_note_var.set("");
    showerror(&app, "cleaner.title", message);
}

void start_analysis(ManagerApp& app, CleanerPage& page) {
    // One analysis runs at a time. Further requests just set a flag, so five requests during a run
    // lead to one more refresh when it finishes.
    if (page.analysis_running) {
        page.analysis_again = true;
        return;
    }
    page.analysis_running = true;
    page.analysis_note_var.set(ui_text("cleaner.analyzing"));
    // Taken before the worker starts, so analysis_finished can tell whether the store changed in
    // the meantime.
    const TenantContext context = _tenant_context_for_app(app);
    // The cache handle and the record lists are captured by value, so the worker does not read the
    // app's members while the window thread may replace them. The app reference serves for posting
    // back.
    run_worker([&app, context, cache = app.cleaner_findings_cache, products = app.cleaner_products,
                collections = app.collections, media = app.media_items] {
        try {
            CleanerFindings findings = cache->findings(products, collections);
            // These maps are local to the worker function and handed over by pointer, so they have
            // to live until build_cleaner_listing returns; the finished listing must not rely on
            // them.
            const RecordMap product_map = index_records_by_id(products);
            const RecordMap collection_map = index_records_by_id(collections);
            const RecordMap media_map = index_records_by_id(media);
            CleanerListingPtr listing =
                build_cleaner_listing(std::move(findings), CleanerRecordMaps{&product_map, &collection_map, &media_map});
            post_to_window(app, [&app, context, listing] { analysis_finished(app, context, listing); });
        } catch (const std::exception& error) {
            // The message is copied into a string because the exception object is gone by the time
            // the window thread runs this.
            post_to_window(app, [&app, message = std::string(error.what())] { analysis_failed(app, message); });
        }
    });
}

// Which rows of the affected list are selected (ranges may overlap).
std::vector<bool> picked_rows(const CleanerPage& page) {
    const int rows = page.affected_model->size();
    // One flag per row makes overlapping ranges harmless: ranges 0 to 2 and 2 to 4 mark five rows,
    // where adding up their lengths would give six.
    std::vector<bool> picked(static_cast<std::size_t>(rows), false);
    for (const QItemSelectionRange& range : page.affected_tree->selectionModel()->selection()) {
        // Limits each range to the rows the model has, so a range reaching past the end cannot
        // write outside the flags.
        for (int r = std::max(range.top(), 0); r <= range.bottom() && r < rows; ++r) {
            picked[static_cast<std::size_t>(r)] = true;
        }
    }
    return picked;
}

}  // namespace

void _set_cleaner_commands_for_app(ManagerApp& app, CleanerCommands commands) {
    app.cleaner_commands = std::move(commands);
    // Without a page the commands are just stored; the buttons are set when the page's card is
    // next filled or reset.
    if (CleanerPage* page = app.cleaner_page) refresh_command_buttons(app, *page);
}

bool cleaner_analysis_running(const ManagerApp& app) {
    const CleanerPage* page = app.cleaner_page;
    return page && page->analysis_running;
}

void _clear_cleaner_findings_for_app(ManagerApp& app) {
    app.cleaner_findings.reset();
    if (app.cleaner_findings_cache) app.cleaner_findings_cache->clear();
    // The rows stay in the issue model until the next refresh, but without a listing they lead to
    // no finding, so the selection lookup returns nullptr.
    if (CleanerPage* page = app.cleaner_page) page->listing.reset();
}

// Takes one of three ways: without products and collections it shows an empty listing at once,
// with an up-to-date listing it redraws, and otherwise it starts the analysis. The first two
// finish within this call; the third leaves the old list standing until the worker's result
// arrives.
void _refresh_cleaner_list_for_app(ManagerApp& app) {
    CleanerPage* page = app.cleaner_page;
    if (!page || !page->issue_tree) return;
    if (app.cleaner_products.empty() && app.collections.empty()) {
        page->listing = build_cleaner_listing(nullptr);
        app.cleaner_findings = page->listing->findings;
        show_listing(app, *page, false);
        return;
    }
    const CleanerFindings kept = app.cleaner_findings_cache->cached(app.cleaner_products, app.collections);
    // The listing can be reused when the cache still has findings for the current records, the
    // listing was built from exactly those, and no run is under way. During a run the request goes
    // to start_analysis, which notes it for later.
    if (kept && page->listing && page->listing->findings == kept && !page->analysis_running) {
        show_listing(app, *page, true);
        return;
    }
    start_analysis(app, *page);
}

// Goes from the selected row to its position in the listing and then compares the ids. The pointer
// leads into the page's listing, so it should not be kept across a refresh.
const CleanerFinding* _selected_cleaner_finding_for_app(const ManagerApp& app) {
    const CleanerPage* page = app.cleaner_page;
    if (!page || !page->issue_tree) return nullptr;
    const QModelIndexList rows = page->issue_tree->selectionModel()->selectedRows();
    if (rows.isEmpty()) return nullptr;
    const CleanerIssueRow* row = page->issue_model->row_at(rows.front());
    const CleanerFinding* finding = row ? finding_of(*page, row->finding) : nullptr;
    // Rows of an earlier listing name no finding of this one.
    return finding && finding->id == row->finding_id ? finding : nullptr;
}

void _on_cleaner_select_for_app(ManagerApp& app) {
    CleanerPage* page = app.cleaner_page;
    if (!page) return;
    const CleanerFinding* finding = _selected_cleaner_finding_for_app(app);
    // A group row or an empty selection leads to no finding, so the card asks the user to pick
    // one.
    if (!finding) {
        page->card_title_var.set(ui_text("cleaner.select_prompt"));
        page->card_detail_var.set(ui_text("cleaner.select_detail"));
        return;
    }
    // Set before refresh_command_buttons, which enables the export by it.
    page->shown_finding_id = finding->id;
    const std::string_view group = _cleaner_group_key(*finding);
    const std::string title = _cleaner_list_title(*finding);
    page->card_title_var.set(title.empty() ? "—" : title);
    page->card_hint_var.set(_cleaner_group_description(group));
    page->card_detail_var.set(cleaner_card_detail(*finding, cleaner_staged_count(*finding, app.product_pending)));
    // The target has to be in place before the affected rows are set below, because their new
    // value is worked out from it.
    page->set_target(cleaner_initial_target(*finding));
    page->target_btn->setEnabled(finding->fixable);
    page->target_btn->setText(
        button_text(ui_text(finding->field == "category" ? "cleaner.target.choose_category" : "cleaner.target.choose")));
    refresh_command_buttons(app, *page);

    QItemSelectionModel* selection = page->affected_tree->selectionModel();
    {
        // Changing the rows and the selection would otherwise notify listeners between the two
        // steps, with a count that does not fit the new finding yet.
        const QSignalBlocker block(selection);
        // index_of is valid here because the finding was looked up in this same listing. The rows
        // were prepared with the analysis, so selecting a finding does no work per record.
        page->affected_model->set_rows(page->listing->entries[index_of(*page, *finding)].rows,
                                       _cleaner_new_value_for_product(*finding, page->target()));
        // Findings of the bulk group start with every affected row selected; for the other groups
        // the user picks the rows.
        if (group == cleaner_group::BULK) {
            _cleaner_select_all_affected_for_app(app);
        } else {
            selection->clearSelection();
        }
    }
    // The view did not hear of the selection change while the signals were blocked, so it is asked
    // to repaint.
    page->affected_tree->viewport()->update();
    _refresh_cleaner_action_controls_for_app(app);
}

void _refresh_cleaner_affected_new_values_for_app(ManagerApp& app) {
    CleanerPage* page = app.cleaner_page;
    const CleanerFinding* finding = _selected_cleaner_finding_for_app(app);
    if (!page || !finding) return;
    // Changes the value without a model reset, so the rows the user selected stay selected when
    // the target changes.
    page->affected_model->set_new_value(_cleaner_new_value_for_product(*finding, page->target()));
}

void _refresh_cleaner_action_controls_for_app(ManagerApp& app) {
    CleanerPage* page = app.cleaner_page;
    if (!page) return;
    const std::vector<bool> picked = picked_rows(*page);
    const int selected = static_cast<int>(std::count(picked.begin(), picked.end(), true));
    page->selected_count_var.set(ui_text("cleaner.selected_count", {{"count", std::to_string(selected)}}));
    const CleanerFinding* finding = _selected_cleaner_finding_for_app(app);
    std::string text = "cleaner.stage.selected";
    bool enabled = false;
    // The order decides which text is shown: a finding that cannot be fixed comes first, then an
    // empty selection, then a missing target. The later tests use finding, so the null test has to
    // stay in front.
    if (!finding || !finding->fixable) {
        text = "cleaner.stage.review";
    } else if (selected == 0) {
        text = "cleaner.stage.no_selection";
    } else if (!_cleaner_target_ready(*finding, page->target())) {
        text = "cleaner.stage.choose_target";
    } else {
        // While a fix is being worked out the button stays off but keeps its normal text, so a
        // second staging cannot be started from it.
        enabled = !page->staging_running;
    }
    page->stage_btn->setEnabled(enabled);
    page->stage_btn->setText(button_text(ui_text(text, {{"count", std::to_string(selected)}})));
}

void _cleaner_select_all_affected_for_app(ManagerApp& app) {
    CleanerPage* page = app.cleaner_page;
    if (!page) return;
    const int rows = page->affected_model->size();
    QItemSelectionModel* selection = page->affected_tree->selectionModel();
    // An empty model has no valid corner indexes to build a range from, so the selection is just
    // cleared.
    if (rows == 0) {
        selection->clearSelection();
    } else {
        // One range from the first to the last cell covers the list: with 5 rows and 3 columns it
        // runs from (0, 0) to (4, 2). This avoids selecting row by row.
        const QItemSelection all(page->affected_model->index(0, 0),
                                 page->affected_model->index(rows - 1, CleanerAffectedModel::COLUMN_COUNT - 1));
        selection->select(all, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    _refresh_cleaner_action_controls_for_app(app);
}

void _cleaner_clear_affected_selection_for_app(ManagerApp& app) {
    CleanerPage* page = app.cleaner_page;
    if (!page) return;
    page->affected_tree->selectionModel()->clearSelection();
    _refresh_cleaner_action_controls_for_app(app);
}

std::vector<std::string> cleaner_selected_affected_ids(const ManagerApp& app) {
    const CleanerPage* page = app.cleaner_page;
    if (!page) return {};
    const std::vector<bool> picked = picked_rows(*page);
    std::vector<std::string> ids;
    // Walking the flags from the top gives the ids in list order, whatever order the rows were
    // clicked in.
    for (int r = 0; r < static_cast<int>(picked.size()); ++r) {
        if (picked[static_cast<std::size_t>(r)]) ids.push_back(page->affected_model->id_at(r));
    }
    return ids;
}

void _refresh_cleaner_staged_marks_for_app(ManagerApp& app) {
    CleanerPage* page = app.cleaner_page;
    if (!page || !page->listing) return;
    std::vector<std::pair<QString, QString>> actions;
    // Goes over the model's own groups, which already reflect the search and the filter, because
    // set_actions matches the texts to the rows by position.
    for (const auto& group : page->issue_model->groups()) {
        for (const auto& row : group.rows) {
            if (const CleanerFinding* finding = finding_of(*page, row.finding)) {
                actions.push_back(action_cell(*finding, group.group, app.product_pending));
            }
        }
    }
    // Announces just the changed cells, so unlike a full redraw the selection, the scroll position
    // and the chosen target stay as they are.
    page->issue_model->set_actions(actions);
    if (const CleanerFinding* finding = _selected_cleaner_finding_for_app(app)) {
        page->card_detail_var.set(cleaner_card_detail(*finding, cleaner_staged_count(*finding, app.product_pending)));
    }
}

}  // namespace tessellor
