// The SEO workbook's exports: the choice of records and findings on a
// worker, the save dialog, the writing on a worker behind the busy window,
// and the closing message.
#include "desktop/seo/seo_workbook_export.h"

#include "catalog_core/account/auth_generation.h"
#include "catalog_core/base/constants.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/base/operation_cancelled.h"
#include "catalog_core/catalog_view/derived_media.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/scores/score_bands.h"
#include "catalog_core/seo/seo_center_analysis.h"
#include "catalog_core/seo/seo_workbook.h"
#include "catalog_core/taxonomy/shopify_taxonomy.h"
#include "desktop/shell/tree_roles.h"
#include "desktop/seo/seo_center.h"
#include "desktop/lists/list_proxy.h"
#include "desktop/seo/seo_entity_list.h"
#include "desktop/seo/seo_findings_list.h"
#include "desktop/shell/busy_operation.h"
#include "desktop/shell/i18n_widgets.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/theme.h"
#include "desktop/shell/threading.h"

#include <QBoxLayout>
#include <QLabel>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFrame>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>

#include <array>
#include <memory>
#include <optional>
#include <unordered_set>
#include <utility>

namespace tessellor {
namespace {

// Heads the message boxes and the save dialog, and names the export's line in the activity list.
constexpr const char* TITLE = "SEO Excel";
const FileTypes XLSX_TYPES = {{"Excel", "*.xlsx"}};

// What an export writes, chosen on a worker.
struct PreparedExport {
    // The findings, products and collections are moved out when the workbook is written, so a
    // prepared export can be written once.
    std::vector<SeoFinding> findings;
    RecordList products;
    RecordList collections;
    RecordList images;
    // Unset and empty differ. Unset hands the writer no id list, as the full export does; an empty
    // set hands it a list that matches no image, as the export of given findings does.
    std::optional<std::set<std::string>> image_ids;
    std::string suggested_name;
    bool nothing = false;  // no finding and no image: nothing to write
};

// Suggests a file name. A count of 12 puts "12_" before the "v" and the version; without a count
// that piece is left out.
std::string workbook_name(std::optional<std::size_t> count) {
    return "Tessellor_SEO_CALISMA_" + (count ? std::to_string(*count) + "_" : std::string()) + "v" + APP_VERSION +
           ".xlsx";
}

// Appends the extension instead of replacing one: "report.v2" becomes "report.v2.xlsx" and keeps
// its ".v2", while "report.xlsx" stays as it is.
std::filesystem::path with_xlsx_extension(const std::string& chosen) {
    std::filesystem::path path(chosen);
    if (path.extension() != ".xlsx") path += ".xlsx";
    return path;
}

// Prefers the SEO centre's own product list and falls back to the catalogue's when that is empty.
// The result refers into app, so callers copy it before a worker starts.
const RecordList& seo_or_centre_products(const ManagerApp& app) {
    return app.seo_products.empty() ? app.products : app.seo_products;
}

// Asks for the file on the window thread, then writes on a worker. The three ways out of the
// worker, done, cancelled and failed, each update the activity line and close the busy window.
void write_prepared(ManagerApp& app, std::shared_ptr<PreparedExport> prepared) {
    const std::string chosen =
        asksaveasfilename(&app, TITLE, XLSX_TYPES, ss(QDir::homePath()) + "/Desktop", prepared->suggested_name);
    // An empty path means the dialog was cancelled. Nothing has been started yet, so there is
    // nothing to close.
    if (chosen.empty()) return;
    const std::filesystem::path path = with_xlsx_extension(chosen);
    const BusyControlPtr control =
        _busy_progress_start_for_app(app, "Excel Hazırlanıyor", ui_text("SEO Excel hazırlanıyor…"), 5.0, true, true);
    const std::string row = app.activity_add(TITLE, "SEO Excel hazırlanıyor…", "İŞLENİYOR", "0%");
    // The worker shares ownership of prepared, which keeps the images and ids alive while the
    // input points at them.
    run_worker([&app, path, prepared, control, row] {
        try {
            // Declared outside the inner try because the input keeps a raw pointer to it until the
            // export ends. If loading fails the handle stays empty.
            TaxonomyHandle taxonomy;
            try {
                taxonomy = get_shopify_taxonomy();
            } catch (const std::exception&) {
                // The category paths then come from the records themselves.
            }
            SeoWorkbookInput input;
            input.findings = std::move(prepared->findings);
            input.products = std::move(prepared->products);
            input.collections = std::move(prepared->collections);
            // The images are lent by pointer, unlike the three lists moved above.
            input.images = &prepared->images;
            // Keeps the difference between unset and empty: null for no list, a pointer to an
            // empty set for no images.
            input.image_ids = prepared->image_ids ? &*prepared->image_ids : nullptr;
            input.taxonomy = taxonomy.get();
            input.checkpoint = [control] { control->checkpoint(); };
            input.progress = [&app, control](double percent, const std::string& message) {
                app.set_activity_progress(percent, message, control);
            };
            const SeoWorkbookCounts counts = export_seo_workbook(path, input);
            app.activity_update(row, "TAMAMLANDI", ui_text("SEO Excel dışa aktarıldı."), "100%");
            _busy_progress_close_for_app(app, control);
            // Message boxes belong to the window thread. The path and the summary are copied into
            // the callback, since the worker's locals may be gone when it runs.
            post_to_window(app, [&app, path, left_out = counts.left_out_summary] {
                std::string message = ui_text("SEO Excel dışa aktarıldı.") + "\n\n" + path.string();
                if (!left_out.empty()) message += "\n\n" + left_out;
                showinfo(&app, TITLE, message);
            });
        } catch (const OperationCancelled& e) {
            // A cancelled export ends quietly: its line is marked and no message box follows. This
            // handler stands before the general one, so a cancel is not reported as an error.
            app.activity_update(row, "İPTAL", e.what(), "—");
            _busy_progress_close_for_app(app, control);
        } catch (const std::exception& e) {
            app.activity_update(row, "HATA", e.what(), "—");
            _busy_progress_close_for_app(app, control);
            // The text is copied because the exception ends with this block, before the window
            // thread shows it.
            post_to_window(app, [&app, error = std::string(e.what())] { showerror(&app, TITLE, error); });
        }
    });
}

// Chooses on a worker, then asks for the file and writes, while the store
// is still the one the choice was made for.
void run_export(ManagerApp& app, std::function<PreparedExport()> prepare) {
    // Taken before the worker starts, so that a change of store during the preparation can be
    // noticed afterwards.
    const TenantContext context = _tenant_context_for_app(app);
    run_worker([&app, context, prepare = std::move(prepare)] {
        auto prepared = std::make_shared<PreparedExport>();
        std::string error;
        try {
            *prepared = prepare();
        } catch (const std::exception& e) {
            // An exception cannot leave the worker by itself, so its text travels to the window
            // thread instead.
            error = e.what();
        }
        post_to_window(app, [&app, context, prepared, error] {
            // Checked first, so after a change of store neither the result nor an error of the
            // earlier store appears.
            if (!_tenant_context_is_current_for_app(app, context)) return;
            if (!error.empty()) {
                showerror(&app, TITLE, error);
                return;
            }
            if (prepared->nothing) {
                showinfo(&app, TITLE, "Dışa aktarılacak SEO sorunu yok.");
                return;
            }
            write_prepared(app, prepared);
        });
    });
}

// The record ids of the lines selected in a group's list.
std::set<std::string> selected_ids(const SeoEntityList* list) {
    // A list that is missing or has no view or selection model counts as nothing selected.
    std::set<std::string> ids;
    if (!list || !list->view || !list->view->selectionModel()) return ids;
    // Gives one index for each selected line, not one for each cell. Lines without an id are
    // passed over.
    for (const QModelIndex& index : list->view->selectionModel()->selectedRows()) {
        const std::string id = ss(index.data(ROW_ID_ROLE).toString());
        if (!id.empty()) ids.insert(id);
    }
    return ids;
}

// Reads the ids from the proxy, so the list's current filter decides what is exported. A missing
// list gives an empty set.
std::set<std::string> visible_ids(const SeoEntityList* list) {
    std::set<std::string> ids;
    if (!list || !list->proxy) return ids;
    for (auto& id : list->proxy->shown_ids()) ids.insert(std::move(id));
    return ids;
}

// Returns null when the group has no list yet; selected_ids and visible_ids both accept that.
const SeoEntityList* group_list(const ManagerApp& app, SeoEntityGroup group) {
    const auto it = app.seo_entity_trees.find(std::string(seo_group_key(group)));
    return it == app.seo_entity_trees.end() ? nullptr : it->second;
}

// The records of the group scoring below 80 in the analysis.
std::set<std::string> attention_ids(const SeoCenterAnalysis& analysis, SeoEntityGroup group) {
    std::set<std::string> ids;
    for (const auto& row : analysis.group(group).rows) {
        if (row && seo_needs_attention(row->score)) ids.insert(row->id);
    }
    return ids;
}

// Keeps the findings whose record is in the set for its own type. The sets stay apart because ids
// are compared as plain text: a chosen product 7 must not bring in the findings of collection 7.
// Findings of other types are dropped.
std::vector<SeoFinding> findings_of_records(const std::vector<SeoFinding>& findings, const std::set<std::string>& products,
                                            const std::set<std::string>& collections) {
    std::vector<SeoFinding> chosen;
    for (const auto& finding : findings) {
        const bool product = finding.type() == SEO_FINDING_PRODUCT && products.contains(finding.id());
        const bool collection = finding.type() == SEO_FINDING_COLLECTION && collections.contains(finding.id());
        if (product || collection) chosen.push_back(finding);
    }
    return chosen;
}

RecordList images_with_ids(const RecordList& images, const std::set<std::string>& ids) {
    return seo_workbook_images(images, &ids);
}

}  // namespace

// Counts records, not findings. The key joins type and id: three findings on product 7 and one on
// collection 7 give 2.
std::size_t seo_distinct_records(const std::vector<SeoFinding>& findings) {
    std::unordered_set<std::string> records;
    for (const auto& finding : findings) records.insert(std::string(finding.type()) + '\n' + finding.id());
    return records.size();
}

// Exports the ticked groups by mode. "selected" and "visible" are settled here, on the window
// thread, because they read widgets. Another mode leaves the ticked groups unset, and the worker
// fills them by score.
void _seo_export_excel_mode_for_app(ManagerApp& app, const std::string& mode, const std::set<std::string>& groups) {
    std::array<std::optional<std::set<std::string>>, 3> chosen;  // by SeoEntityGroup; nothing: worked out on the worker
    bool any_selected = false;
    for (const auto group : SEO_ENTITY_GROUPS) {
        auto& ids = chosen[static_cast<std::size_t>(group)];
        if (!groups.contains(std::string(seo_group_key(group)))) {
            // An unticked group gets an empty set, not an unset one, so the worker does not fill
            // it by score.
            ids.emplace();
            continue;
        }
        if (mode == "selected") {
            ids = selected_ids(group_list(app, group));
            // One selected line in one ticked group is enough; the other ticked groups then add
            // nothing.
            any_selected = any_selected || !ids->empty();
        } else if (mode == "visible") {
            ids = visible_ids(group_list(app, group));
        }
    }
    if (mode == "selected" && !any_selected) {
        showwarning(&app, TITLE, "seo.excel.no_selection");
        return;
    }
    // Gathered on the window thread, so the worker does not have to read app's lists. The shared
    // analysis below likewise stays alive if app takes a new one meanwhile.
    SeoCenterInput input = seo_center_input(app.seo_products, app.products, app.collections, app.media_items);
    std::shared_ptr<const SeoCenterAnalysis> analysis = app.seo_analysis;
    run_export(app, [input = std::move(input), analysis, chosen]() mutable {
        // Uses the centre's finished analysis and works one out only when there is none.
        if (!analysis) analysis = std::make_shared<const SeoCenterAnalysis>(analyse_seo_center(input));
        // Without media records of their own, the images are derived from the products.
        if (input.images.empty()) input.images = media_records_of_products(input.products);
        for (const auto group : SEO_ENTITY_GROUPS) {
            auto& ids = chosen[static_cast<std::size_t>(group)];
            if (!ids) ids = attention_ids(*analysis, group);
        }
        PreparedExport prepared;
        // The positions are the values of SeoEntityGroup: 0 products, 1 collections, 2 images. By
        // now each entry is set, so reading them is valid.
        prepared.findings = findings_of_records(analysis->findings, *chosen[0], *chosen[1]);
        prepared.images = images_with_ids(input.images, *chosen[2]);
        // Chosen products or collections without a finding do not count. One selected product with
        // no finding and no image gives the message that there is nothing to export.
        prepared.nothing = prepared.findings.empty() && prepared.images.empty();
        // The whole lists go along, not just the chosen records; the choice lies in the findings
        // and the image ids.
        prepared.products = std::move(input.products);
        prepared.collections = std::move(input.collections);
        prepared.image_ids = *chosen[2];
        prepared.suggested_name = workbook_name(std::nullopt);
        return prepared;
    });
}

// Exports either the findings selected in the list or all of them. Both ways carry the full image
// list and leave image_ids unset.
void _seo_export_excel(ManagerApp& app, bool selected_only) {
    std::optional<std::vector<SeoFinding>> selected;
    if (selected_only) {
        // Read before the worker starts, because the selection belongs to a widget. An empty
        // selection ends here with a warning.
        selected = _seo_selected_rows(app);
        if (selected->empty()) {
            showwarning(&app, TITLE, "Önce listeden bir veya daha fazla sorun seçin.");
            return;
        }
    }
    const RecordList products = seo_or_centre_products(app);
    run_export(app, [all = app.seo_findings, selected = std::move(selected), products, collections = app.collections,
                     images = app.media_items]() mutable {
        PreparedExport prepared;
        // A store with no findings computed yet gives an empty list, and the images alone can
        // still make an export.
        prepared.findings = selected ? std::move(*selected) : (all ? *all : std::vector<SeoFinding>{});
        prepared.images = images.empty() ? media_records_of_products(products) : std::move(images);
        // This narrower list serves only the check for nothing and the count; the writer receives
        // the full one. Four records with findings and three such images suggest a name with 7.
        const RecordList attention = seo_workbook_images(prepared.images, nullptr);
        prepared.nothing = prepared.findings.empty() && attention.empty();
        prepared.suggested_name = workbook_name(seo_distinct_records(prepared.findings) + attention.size());
        prepared.products = std::move(products);
        prepared.collections = std::move(collections);
        return prepared;
    });
}

// Exports exactly the findings handed in. An empty list is answered at once, so the worker has no
// need to set nothing.
void _seo_export_findings_for_app(ManagerApp& app, std::vector<SeoFinding> findings) {
    if (findings.empty()) {
        showinfo(&app, TITLE, "Dışa aktarılacak SEO sorunu yok.");
        return;
    }
    run_export(app, [findings = std::move(findings), products = seo_or_centre_products(app),
                     collections = app.collections]() mutable {
        PreparedExport prepared;
        // Counted before the findings are moved away on the next line; afterwards the list could
        // no longer be counted.
        prepared.suggested_name = workbook_name(seo_distinct_records(findings));
        prepared.findings = std::move(findings);
        prepared.products = std::move(products);
        prepared.collections = std::move(collections);
        prepared.image_ids.emplace();  // no image rows
        return prepared;
    });
}

// Opens the choice of groups and mode. The window deletes itself when closed, so the returned
// pointer is good only until then.
QDialog* _show_seo_export_choice_for_app(ManagerApp& app) {
    auto* window = new QDialog(&app);
    window->setObjectName("seoExportChoice");
    window->setAttribute(Qt::WA_DeleteOnClose);
    // The lists stay usable while the window is open. Selection and filter are read when the
    // export is pressed, so later changes to them count.
    window->setModal(false);
    window->setWindowTitle(qs(ui_text("seo.excel.choose.title")));
    window->resize(520, 390);
    window->setStyleSheet(QStringLiteral("QDialog#seoExportChoice { background: %1; }").arg(TL_BG));
    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(6);
    column->addWidget(text_label(window, ui_text("seo.excel.choose.title"), TL_TEXT, nullptr, 15, true));
    column->addWidget(text_label(window, ui_text("seo.excel.choose.subtitle"), TL_MUTED, nullptr, 9, false, 470));

    struct Group {
        const char* key;
        const char* label;
    };
    // The keys must equal those of seo_group_key, since the export compares them as text. A key
    // that differs would leave its group out.
    static const Group GROUPS[] = {{"product", "Ürünler"}, {"collection", "Koleksiyonlar"}, {"image", "Görseller"}};
    // Shared with the click handler, which runs long after this function has returned. The boxes
    // themselves belong to the window.
    auto ticks = std::make_shared<std::vector<std::pair<std::string, QCheckBox*>>>();
    for (const auto& group : GROUPS) {
        auto* tick = make_checkbutton(window, group.label);
        tick->setObjectName(QStringLiteral("seoExportGroup_%1").arg(group.key));
        tick->setChecked(true);
        column->addWidget(tick);
        ticks->emplace_back(group.key, tick);
    }
    auto* line = new QFrame(window);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    column->addWidget(line);

    // Static, so the click handler can still read it later. A mode's position is also its button
    // id, and the first is preselected.
    static const std::pair<const char*, const char*> MODES[] = {
        {"attention", "seo.excel.mode.attention"}, {"visible", "seo.excel.mode.visible"}, {"selected", "seo.excel.mode.selected"}};
    auto* modes = new QButtonGroup(window);
    for (std::size_t i = 0; i < std::size(MODES); ++i) {
        auto* radio = new QRadioButton(qs(ui_text(MODES[i].second)), window);
        radio->setObjectName(QStringLiteral("seoExportMode_%1").arg(MODES[i].first));
        radio->setChecked(i == 0);
        modes->addButton(radio, static_cast<int>(i));
        column->addWidget(radio);
    }
    column->addWidget(text_label(window, ui_text("seo.excel.multi_select_hint"), TL_MUTED, nullptr, 8, false, 470));
    column->addStretch(1);

    auto* buttons = new QHBoxLayout;
    auto* export_button = make_button(window, "Excel'e Aktar", {}, "Primary.TButton");
    export_button->setObjectName("seoExportChoiceExport");
    auto* close = make_button(window, "common.close");
    close->setObjectName("seoExportChoiceClose");
    buttons->addWidget(export_button);
    buttons->addStretch(1);
    buttons->addWidget(close);
    column->addLayout(buttons);

    QObject::connect(export_button, &QPushButton::clicked, window, [&app, window, ticks, modes] {
        std::set<std::string> groups;
        for (const auto& [key, tick] : *ticks) {
            if (tick->isChecked()) groups.insert(key);
        }
        // The window stays open after the warning, so the choice can be corrected.
        if (groups.empty()) {
            showwarning(window, TITLE, "seo.excel.choose.one_group");
            return;
        }
        // checkedId gives -1 when no button is checked; the maximum turns that into 0, the
        // "attention" mode.
        const int mode = std::max(0, modes->checkedId());
        // Groups and mode are already in local variables, because closing the window leads to its
        // deletion along with the boxes and buttons.
        window->close();
        _seo_export_excel_mode_for_app(app, MODES[mode].first, groups);
    });
    QObject::connect(close, &QPushButton::clicked, window, &QDialog::close);
    window->show();
    return window;
}

}  // namespace tessellor
