// What the issue-group browser does with a selected rule: the
// affected-records window, opening a finding's record, the fix action, the
// workbook exports and the rulebook window.
#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/seo/seo_issue_groups.h"
#include "desktop/seo/seo_open_record.h"
#include "desktop/seo/seo_workbook_export.h"
#include "desktop/seo/text_table_model.h"
#include "desktop/seo/text_table_view.h"
#include "desktop/shell/i18n_widgets.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/theme.h"

#include <QBoxLayout>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>

#include <set>

namespace tessellor {
namespace {

// Takes the findings behind a browser's selected rule, copied out by value, and decides from the
// group and the number of distinct records where they go. One record leads to an editor, several
// lead to the workbook export, and the image group goes to the product images instead. The records
// window and the fix action both open a single record through _seo_open_finding_for_app, so that
// routing sits in one place. The windows built here own their widgets and delete themselves on
// close, so what their handlers need is captured by value or held by a shared pointer.
constexpr const char* CENTRE = "SEO Merkezi";
constexpr const char* PICK_ONE = "Önce bir sorun seçin.";

// Single selection matters to the records window: its open button reads just the first selected
// row.
QTreeView* table_view(QWidget* parent, const char* name, TextTableModel* model, const std::vector<int>& widths) {
    auto* view = text_table_view(parent, name, model, widths, false);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    return view;
}

// The window has the application as parent, is not modal and frees itself on close, so callers
// must not keep the returned pointer past that. Callers cast window->layout() to QVBoxLayout,
// which holds only as long as the layout installed here is of that type.
QDialog* plain_window(ManagerApp& app, const char* name, const std::string& title, int width, int height) {
    auto* window = new QDialog(&app);
    window->setObjectName(name);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setModal(false);
    window->setWindowTitle(qs(title));
    window->resize(width, height);
    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(8);
    return window;
}

std::size_t distinct_records(const std::vector<SeoFinding>& findings) { return seo_distinct_records(findings); }

}  // namespace

// Returns null, after a message, when the group has no browser or no row is selected. Otherwise it
// opens a new window on each call, with one line per distinct record rather than per finding.
QDialog* _seo_show_group_records_for_app(ManagerApp& app, const std::string& group) {
    const std::vector<SeoFinding> findings = _seo_group_selected_findings_for_app(app, group);
    if (findings.empty()) {
        showinfo(&app, CENTRE, PICK_ONE);
        return nullptr;
    }
    // These pointers refer to elements of the local vector, so they are used only within this
    // function. What the window keeps is the copy in records, which the row handler shares and
    // which lives as long as that handler does.
    std::vector<const SeoFinding*> pointers;
    for (const auto& finding : findings) pointers.push_back(&finding);
    auto records = std::make_shared<std::vector<SeoFinding>>();
    for (const SeoFinding* finding : seo_distinct_record_findings(pointers)) records->push_back(*finding);

    QDialog* window = plain_window(app, "seoGroupRecords", ui_text("Etkilenen Kayıtlar"), 980, 520);
    auto* column = static_cast<QVBoxLayout*>(window->layout());
    auto* heading = text_label(window,
                               ui_text(findings.front().issue()) + " • " + std::to_string(records->size()) + " " +
                                   ui_text("kayıt"),
                               TL_TEXT, nullptr, 14, true);
    heading->setObjectName("seoGroupRecordsHeading");
    column->addWidget(heading);
    std::vector<QStringList> lines;
    // Lines are made in the order of records, and open_row relies on it: a table row number is
    // used directly as an index into records.
    for (const auto& finding : *records) {
        lines.push_back({qs(seo_finding_type_text(finding.type())), qs(finding.name()), qs(finding.current),
                         qs(ui_text(finding.recommendation))});
    }
    auto* model = new TextTableModel({qs(ui_text("Tür")), qs(ui_text("Kayıt")), qs(ui_text("Mevcut")), qs(ui_text("Öneri"))},
                                     std::move(lines));
    auto* view = table_view(window, "seoGroupRecordsTable", model, {90, 300, 330, 420});
    column->addWidget(view, 1);

    // Shared by the button and the double click. The range check turns away -1 and rows past the
    // end. The finding is copied before the close because closing leads to the window's deletion,
    // which takes the handlers and their hold on records with it.
    const auto open_row = [&app, window, view, records](int row) {
        if (row < 0 || row >= static_cast<int>(records->size())) return;
        const SeoFinding finding = (*records)[static_cast<std::size_t>(row)];
        window->close();
        _seo_open_finding_for_app(app, finding);
    };
    auto* buttons = new QHBoxLayout;
    auto* open = make_button(window, "Kaydı Aç", [view, open_row] {
        const QModelIndexList rows = view->selectionModel()->selectedRows();
        if (!rows.isEmpty()) open_row(rows.front().row());
    });
    open->setObjectName("seoGroupRecordsOpen");
    auto* close = make_button(window, "Kapat", [window] { window->close(); });
    close->setObjectName("seoGroupRecordsClose");
    buttons->addWidget(open);
    buttons->addStretch(1);
    buttons->addWidget(close);
    column->addLayout(buttons);
    QObject::connect(view, &QTreeView::doubleClicked, window, [open_row](const QModelIndex& index) { open_row(index.row()); });
    window->show();
    return window;
}

// Rules whose id starts with "MEDIA." are opened by product name in the images window; the rest
// are opened by record id. A finding type other than product is taken as a collection, so a
// further type would need its own case here.
void _seo_open_finding_for_app(ManagerApp& app, const SeoFinding& finding) {
    if (finding.rule_id().starts_with("MEDIA.")) {
        _seo_open_product_images_for_app(app, finding.name());
        return;
    }
    const SeoEntityGroup group =
        finding.type() == SEO_FINDING_PRODUCT ? SeoEntityGroup::product : SeoEntityGroup::collection;
    _seo_open_record_for_app(app, group, finding.id());
}

// The image group is tested first and therefore never reaches the workbook export. In the other
// groups, three findings on one record open that record, while findings on two records are
// exported together.
void _seo_fix_group_for_app(ManagerApp& app, const std::string& group) {
    const std::vector<SeoFinding> findings = _seo_group_selected_findings_for_app(app, group);
    if (findings.empty()) {
        showinfo(&app, CENTRE, PICK_ONE);
        return;
    }
    if (group == "image") {
        // The set counts products, not findings: four findings on one product give size 1 and pass
        // its name, while findings on two products pass an empty name.
        std::set<std::string> ids;
        for (const auto& finding : findings) ids.insert(finding.id());
        _seo_open_product_images_for_app(app, ids.size() == 1 ? findings.front().name() : std::string());
        return;
    }
    if (distinct_records(findings) == 1) {
        _seo_open_finding_for_app(app, findings.front());
        return;
    }
    _seo_export_findings_for_app(app, findings);
}

// With selected_only the findings come from the browser's own rows and a missing selection stops
// with a warning. Without it they are gathered afresh from the application's current analysis, so
// the search text and the fixable tick have no effect on a whole-group export. With no analysis an
// empty list is handed on.
void _seo_export_group_for_app(ManagerApp& app, const std::string& group, bool selected_only) {
    std::vector<SeoFinding> findings;
    if (selected_only) {
        findings = _seo_group_selected_findings_for_app(app, group);
        if (findings.empty()) {
            showwarning(&app, "SEO Excel", PICK_ONE);
            return;
        }
    } else if (app.seo_analysis) {
        for (const SeoFinding* finding : seo_group_findings(*app.seo_analysis, group)) findings.push_back(*finding);
    }
    _seo_export_findings_for_app(app, std::move(findings));
}

// Needs no analysis or selection, since the rows come from the constant rulebook in its own order.
// Each call opens another window.
QDialog* _seo_open_rulebook_for_app(ManagerApp& app) {
    QDialog* window = plain_window(app, "seoRulebook", ui_text("SEO Kural Kitabı"), 1180, 620);
    auto* column = static_cast<QVBoxLayout*>(window->layout());
    auto* heading = text_label(window,
                               ui_text("Kural seti") + " " + std::string(SEO_RULESET_VERSION) + " • " +
                                   ui_text("Her puan ölçülebilir bir kurala dayanır."),
                               TL_TEXT, nullptr, 11, true);
    heading->setObjectName("seoRulebookHeading");
    column->addWidget(heading);
    std::vector<QStringList> lines;
    for (const auto& rule : SEO_RULEBOOK) {
        // A scope other than the storefront one is shown as Shopify data.
        const char* source = rule.scope == SEO_SCOPE_STOREFRONT ? "Canlı mağaza" : "Shopify verisi";
        lines.push_back({qs(std::string(rule.id)), qs(ui_text(rule.category)), qs(ui_text(rule.severity)),
                         qs(ui_text(rule.name)), qs(ui_text(source)), qs(ui_text(rule.why))});
    }
    auto* model = new TextTableModel({qs(ui_text("Kural ID")), qs(ui_text("Kategori")), qs(ui_text("Önem")),
                                      qs(ui_text("Kontrol")), qs(ui_text("Kaynak")), qs(ui_text("Neden"))},
                                     std::move(lines));
    column->addWidget(table_view(window, "seoRulebookTable", model, {180, 150, 100, 280, 110, 520}), 1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* close = make_button(window, "Kapat", [window] { window->close(); });
    close->setObjectName("seoRulebookClose");
    row->addWidget(close);
    column->addLayout(row);
    window->show();
    return window;
}

}  // namespace tessellor
