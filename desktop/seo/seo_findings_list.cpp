// The findings list window and its operations, and the summary window.
#include "desktop/seo/seo_findings_list.h"

#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/seo/seo_issue_groups.h"
#include "catalog_core/text/normalizers.h"
#include "desktop/seo/seo_issue_groups.h"
#include "desktop/seo/seo_workbook_export.h"
#include "desktop/seo/text_table_model.h"
#include "desktop/seo/text_table_view.h"
#include "desktop/shell/i18n_widgets.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/theme.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

#include <algorithm>
#include <map>
#include <unordered_set>

namespace tessellor {
namespace {

constexpr const char* CENTRE = "SEO Merkezi";

struct Column {
    const char* heading;
    int width;
};
// The order is tied to the switch in SeoFindingsModel::data: the entry at index 3 is the heading
// of case 3. A column added or moved here must be added or moved there too.
constexpr Column COLUMNS[] = {{"Önem", 90},  {"Kategori", 130}, {"Tür", 90},    {"Kayıt", 220},
                              {"Sorun", 260}, {"Neden Önemli", 320}, {"Mevcut", 260}};

// The cast relies on the pointer being set to nothing but a SeoFindingsWindow, as
// _show_seo_findings_window_for_app does. Null means no findings window is open, and callers have
// to check for it.
SeoFindingsWindow* findings_window(ManagerApp& app) {
    return static_cast<SeoFindingsWindow*>(app.seo_findings_window.data());
}

// The choices are indexes into seo_severity_choices and seo_category_choices. Index 0 is "Tümü"
// and restricts nothing, and neither does -1 or an index past the end. The key must already have
// gone through normalize_label, because it is compared with normalized text. The two plain
// comparisons come first, so the text search runs just for findings that pass them.
bool finding_matches(const SeoFinding& finding, int severity_choice, int category_choice, std::string_view key,
                     SeoPhraseKeys& phrases) {
    const auto& severities = seo_severity_choices();
    const auto& categories = seo_category_choices();
    if (severity_choice > 0 && severity_choice < static_cast<int>(severities.size()) &&
        finding.severity() != severities[static_cast<std::size_t>(severity_choice)]) {
        return false;
    }
    if (category_choice > 0 && category_choice < static_cast<int>(categories.size()) &&
        finding.category() != categories[static_cast<std::size_t>(category_choice)]) {
        return false;
    }
    // One hit in the name, issue, current value, rule id or category is enough. The type and the
    // "why" text are shown in the list but not searched.
    if (key.empty()) return true;
    return normalize_label(finding.name()).find(key) != std::string::npos || phrases.contains(finding.issue(), key) ||
           normalize_label(finding.current).find(key) != std::string::npos ||
           normalize_label(finding.rule_id()).find(key) != std::string::npos || phrases.contains(finding.category(), key);
}

// The result of one worker pass. The pointers lead into analysis->findings, so the shared pointer
// has to travel with them to keep their targets alive, even if the app installs a newer analysis
// meanwhile.
struct Listed {
    std::shared_ptr<const SeoCenterAnalysis> analysis;
    std::vector<const SeoFinding*> findings;
};

std::size_t distinct_records(const std::vector<SeoFinding>& findings) { return seo_distinct_records(findings); }

void open_finding(ManagerApp& app, const SeoFinding& finding) { _seo_open_finding_for_app(app, finding); }

// The widths add up to 220 + 5 * 90 = 670 pixels, which fits the 760 pixel summary window with its
// 14 pixel margins on both sides. The six headings must match the cells built by section_line and
// dimension_line, and the models that fill_summary installs.
QTreeView* summary_table(QWidget* parent, const char* name, std::vector<QStringList> lines) {
    auto* model = new TextTableModel({qs(ui_text("Bölüm")), qs(ui_text("Puan")), qs(ui_text("Kontrol")), qs(ui_text("İyi")),
                                      qs(ui_text("Sorunlu")), qs(ui_text("Ceza"))},
                                     std::move(lines));
    auto* view = text_table_view(parent, name, model);
    view->header()->resizeSection(0, 220);
    for (int i = 1; i < 6; ++i) view->header()->resizeSection(i, 90);
    return view;
}

// Tests whether a score exists, not its value: a score of 0 reads "0/100", while a missing one
// gives a dash.
QString score_text(const std::optional<int>& score) {
    return score ? QString::number(*score) + "/100" : QStringLiteral("—");
}

QStringList section_line(const char* name, const SeoSectionFigure& f) {
    return {qs(ui_text(name)), score_text(f.score), QString::number(f.checks), QString::number(f.good),
            QString::number(f.failed), QString::number(f.penalty) + " / " + QString::number(f.max_penalty)};
}

QStringList dimension_line(const char* name, const SeoDimensionResult& d) {
    return {qs(ui_text(name)), score_text(d.score), QString::number(d.checks), QString::number(d.good),
            QString::number(d.failed), QString::number(d.penalty) + " / " + QString::number(d.max_penalty)};
}

// Finds its widgets by object name, so the names must equal those given in
// _show_seo_summary_window_for_app, and the window must be fully built before the call. If one is
// absent, nothing is changed. Without an analysis, the figures line says so and both tables are
// replaced by empty ones, so no old numbers stay on screen.
void fill_summary(QDialog* window, const SeoCenterAnalysis* analysis) {
    auto* figures = window->findChild<QLabel*>("seoSummaryFigures");
    auto* sections = window->findChild<QTreeView*>("seoSummarySections");
    auto* dimensions = window->findChild<QTreeView*>("seoSummaryDimensions");
    if (!figures || !sections || !dimensions) return;
    std::vector<QStringList> section_lines, dimension_lines;
    if (analysis) {
        const SeoSummary& s = analysis->summary;
        figures->setText(qs(ui_text("seo.summary.figures", {{"overall", ss(score_text(s.overall))},
                                                            {"critical", std::to_string(s.critical)},
                                                            {"warnings", std::to_string(s.warnings)},
                                                            {"fixable", std::to_string(s.fixable)},
                                                            {"good", std::to_string(s.good)}})));
        section_lines = {section_line("Ürünler", s.product), section_line("Koleksiyonlar", s.collection),
                         section_line("Görseller", s.image)};
        QStringList technical = section_line("Teknik SEO", s.technical);
        // Cell 1 is the score column. When the technical section was not scanned, its score gives
        // way to a "not scanned" text while the other cells keep their figures.
        if (!s.technical.scanned) technical[1] = qs(ui_text("seo.summary.not_scanned"));
        section_lines.push_back(technical);
        dimension_lines = {dimension_line("Ürünler", analysis->product_dimensions),
                           dimension_line("Koleksiyonlar", analysis->collection_dimensions)};
    } else {
        figures->setText(qs(ui_text("seo.summary.no_analysis")));
    }
    // Installs a fresh model instead of editing the old one. setModel does not delete the model it
    // replaces, so without the deleteLater each refill would leave one more behind until its
    // parent is destroyed. The new model is parented to the view and goes with it at the latest.
    auto replace = [](QTreeView* view, std::vector<QStringList> lines) {
        auto* old = view->model();
        auto* model = new TextTableModel({qs(ui_text("Bölüm")), qs(ui_text("Puan")), qs(ui_text("Kontrol")),
                                          qs(ui_text("İyi")), qs(ui_text("Sorunlu")), qs(ui_text("Ceza"))},
                                         std::move(lines), view);
        view->setModel(model);
        if (old) old->deleteLater();
    };
    replace(sections, std::move(section_lines));
    replace(dimensions, std::move(dimension_lines));
}

}  // namespace

// The positions carry meaning: the window passes the combo index on, and finding_matches looks the
// severity up here by that index. "Tümü" must stay first, since index 0 is treated as no
// restriction.
const std::vector<std::string>& seo_severity_choices() {
    static const std::vector<std::string> choices = {"Tümü", std::string(SEO_SEVERITY_CRITICAL),
                                                     std::string(SEO_SEVERITY_WARNING), std::string(SEO_SEVERITY_INFO),
                                                     std::string(SEO_SEVERITY_PENDING)};
    return choices;
}

// Collects the distinct categories in the order they first appear in the rulebook, after "Tümü".
// Rules with categories A, B, A would give "Tümü", A, B. The list is built once, and the guarded
// static initialisation covers calls from the list worker as well as the window.
const std::vector<std::string>& seo_category_choices() {
    static const std::vector<std::string> choices = [] {
        std::vector<std::string> out{"Tümü"};
        for (const auto& rule : SEO_RULEBOOK) {
            if (std::find(out.begin(), out.end(), rule.category) == out.end()) out.emplace_back(rule.category);
        }
        return out;
    }();
    return choices;
}

// Applies the same test as the window's list to a single finding. search_key has to be normalized
// by the caller; an empty one matches everything that passes the two choices.
bool seo_finding_listed(const SeoFinding& finding, int severity_choice, int category_choice, std::string_view search_key) {
    SeoPhraseKeys phrases;
    return finding_matches(finding, severity_choice, category_choice, search_key, phrases);
}

SeoFindingsModel::SeoFindingsModel(QObject* parent) : QAbstractTableModel(parent) {}

// The analysis and the pointers into it are swapped together inside one model reset. Releasing the
// former analysis may destroy the findings that the old pointers lead to, so views must not read
// rows between the two assignments; the reset also makes them drop their old indexes and
// selection.
void SeoFindingsModel::set_findings(std::shared_ptr<const SeoCenterAnalysis> analysis,
                                    std::vector<const SeoFinding*> findings) {
    beginResetModel();
    analysis_ = std::move(analysis);
    findings_ = std::move(findings);
    endResetModel();
}

// Returns null for a row outside the list, which data and _seo_selected_rows rely on. The pointer
// stays usable as long as the analysis it belongs to is held, so copy the finding if it must
// outlive the next set_findings.
const SeoFinding* SeoFindingsModel::finding(int row) const {
    return row >= 0 && row < rowCount() ? findings_[static_cast<std::size_t>(row)] : nullptr;
}

// A valid parent has no children, which keeps the table flat for the tree view; otherwise the same
// rows would be reported beneath each row.
int SeoFindingsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(findings_.size());
}

int SeoFindingsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(std::size(COLUMNS));
}

QVariant SeoFindingsModel::data(const QModelIndex& index, int role) const {
    const SeoFinding* f = index.isValid() ? finding(index.row()) : nullptr;
    if (!f) return {};
    // Critical findings are red and warnings yellow; the remaining severities, info and pending
    // among them, share the blue.
    if (role == Qt::BackgroundRole) {
        if (f->severity() == SEO_SEVERITY_CRITICAL) return QColor("#FCE8E6");
        if (f->severity() == SEO_SEVERITY_WARNING) return QColor("#FFF7DF");
        return QColor("#EAF3FA");
    }
    // The tooltip repeats the cell's text, so a value cut off by the column width can still be
    // read in full.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    switch (index.column()) {
    case 0: return qs(ui_text(f->severity()));
    case 1: return qs(ui_text(f->category()));
    case 2: return qs(seo_finding_type_text(f->type()));
    case 3: return qs(f->name());
    case 4: return qs(ui_text(f->issue()));
    case 5: return qs(ui_text(f->why()));
    case 6: return qs(f->current);
    default: return {};
    }
}

QVariant SeoFindingsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount()) return {};
    return qs(ui_text(COLUMNS[section].heading));
}

// Closing the window destroys it, so the next opening builds a new one with an empty search and
// both filters back at the first choice. The constructor leaves the list empty;
// _show_seo_findings_window_for_app fills it through _refresh_seo_tree.
SeoFindingsWindow::SeoFindingsWindow(ManagerApp& app, QWidget* parent) : QDialog(parent) {
    setObjectName("seoFindings");
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(qs(ui_text("SEO Bulguları")));
    resize(1240, 680);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(8);

    auto* filters = new QHBoxLayout;
    filters->addWidget(make_label(this, "Önem"));
    severity_combo = make_combobox(this, seo_severity_choices());
    severity_combo->setObjectName("seoFindingsSeverity");
    filters->addWidget(severity_combo);
    filters->addSpacing(8);
    filters->addWidget(make_label(this, "Kategori"));
    category_combo = make_combobox(this, seo_category_choices());
    category_combo->setObjectName("seoFindingsCategory");
    // Both filters start at "Tümü", which is what the list shows at first.
    severity_combo->setCurrentIndex(0);
    category_combo->setCurrentIndex(0);
    filters->addWidget(category_combo);
    filters->addSpacing(8);
    filters->addWidget(make_label(this, "Ara"));
    search_entry = new QLineEdit(this);
    search_entry->setObjectName("seoFindingsSearch");
    filters->addWidget(search_entry, 1);
    column->addLayout(filters);

    model = new SeoFindingsModel(this);
    seo_tree = new QTreeView(this);
    seo_tree->setObjectName("seoFindingsTree");
    seo_tree->setModel(model);
    seo_tree->setRootIsDecorated(false);
    seo_tree->setUniformRowHeights(true);
    seo_tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Selecting whole rows is required by _seo_selected_rows, because selectedRows reports just
    // those rows whose columns are all selected.
    seo_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (int i = 0; i < static_cast<int>(std::size(COLUMNS)); ++i) seo_tree->header()->resizeSection(i, COLUMNS[i].width);
    column->addWidget(seo_tree, 1);

    auto* count = text_label(this, "", TL_MUTED, nullptr, 9);
    count->setObjectName("seoFindingsCount");
    // The label starts empty and gets its text when a finished refresh sets seo_visible_var.
    seo_visible_var.subscribe(count, [count](const std::string& text) { count->setText(qs(text)); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(count);
    buttons->addStretch(1);
    auto* open = make_button(this, "Kaydı Aç", [&app] { _seo_open_selected(app); });
    open->setObjectName("seoFindingsOpen");
    auto* fix = make_button(this, "Düzelt", [&app] { _seo_fix_selected(app); }, "Primary.TButton");
    fix->setObjectName("seoFindingsFix");
    // The flag tells the export to take the selected findings; false, as on the next button, takes
    // the full set.
    auto* export_selected = make_button(this, "Seçilenleri Excel'e Aktar", [&app] { _seo_export_excel(app, true); });
    export_selected->setObjectName("seoFindingsExportSelected");
    auto* export_all = make_button(this, "Tümünü Excel'e Aktar", [&app] { _seo_export_excel(app, false); });
    export_all->setObjectName("seoFindingsExportAll");
    auto* close = make_button(this, "Kapat", [this] { this->close(); });
    close->setObjectName("seoFindingsClose");
    for (auto* button : {open, fix, export_selected, export_all, close}) buttons->addWidget(button);
    column->addLayout(buttons);

    // The text must be stored before the refresh, which reads seo_search_var and not the entry.
    // Typing is not debounced here: each edit requests a new list.
    QObject::connect(search_entry, &QLineEdit::textEdited, this, [&app, this](const QString& text) {
        seo_search_var.set(ss(text));
        _refresh_seo_tree(app);
    });
    for (QComboBox* combo : {severity_combo, category_combo}) {
        QObject::connect(combo, &QComboBox::activated, this, [&app] { _refresh_seo_tree(app); });
    }
    QObject::connect(seo_tree, &QTreeView::doubleClicked, this, [&app] { _seo_open_selected(app); });
}

// Reuses an open window and keeps its filters, bringing it to the front. The list is requested
// again in both cases, so a window that was already open also catches up with the present
// analysis.
SeoFindingsWindow* _show_seo_findings_window_for_app(ManagerApp& app) {
    SeoFindingsWindow* window = findings_window(app);
    if (!window) {
        window = new SeoFindingsWindow(app, &app);
        app.seo_findings_window = window;
    }
    window->show();
    window->raise();
    _refresh_seo_tree(app);
    return window;
}

// Does nothing without a window. The combo indexes, search text and analysis pointer are captured
// up front, so the filtering step touches no widgets and works on one unchanging analysis. The
// search text is normalized once here, not once per finding.
void _refresh_seo_tree(ManagerApp& app) {
    SeoFindingsWindow* window = findings_window(app);
    if (!window) return;
    build_list_on_worker<Listed>(
        app, window, window->ticket,
        [analysis = app.seo_analysis, severity = window->severity_combo->currentIndex(),
         category = window->category_combo->currentIndex(), search = normalize_label(window->seo_search_var.get())] {
            Listed listed;
            listed.analysis = analysis;
            // Without an analysis the result is empty and the count line reads 0 / 0.
            if (!analysis) return listed;
            SeoPhraseKeys phrases;
            for (const auto& finding : analysis->findings) {
                if (finding_matches(finding, severity, category, search, phrases)) listed.findings.push_back(&finding);
            }
            return listed;
        },
        [window](Listed&& listed) {
            // Both counts are taken before the moves below, which leave listed without its
            // analysis and findings. With 340 findings of which 12 match, the line ends in "12 /
            // 340".
            const std::size_t total = listed.analysis ? listed.analysis->findings.size() : 0;
            const std::size_t shown = listed.findings.size();
            window->model->set_findings(std::move(listed.analysis), std::move(listed.findings));
            window->seo_visible_var.set(ui_text("Gösterilen: ") + std::to_string(shown) + " / " + std::to_string(total));
        });
}

// Returns copies, so the result stays valid if a refresh replaces the model's contents while a
// dialog is open or an editor is being shown. The view sits directly on the model with no proxy
// between, so a view row is also the index of its finding. Empty without a window or a selection.
std::vector<SeoFinding> _seo_selected_rows(ManagerApp& app) {
    std::vector<SeoFinding> out;
    SeoFindingsWindow* window = findings_window(app);
    if (!window || !window->seo_tree->selectionModel()) return out;
    const QModelIndexList rows = window->seo_tree->selectionModel()->selectedRows();
    for (const QModelIndex& index : rows) {
        if (const SeoFinding* finding = window->model->finding(index.row())) out.push_back(*finding);
    }
    return out;
}

// With several rows selected this is the first one the selection model reports, which need not be
// the topmost on screen.
std::optional<SeoFinding> _seo_selected_row(ManagerApp& app) {
    std::vector<SeoFinding> rows = _seo_selected_rows(app);
    if (rows.empty()) return std::nullopt;
    return std::move(rows.front());
}

void _seo_open_selected(ManagerApp& app) {
    const std::optional<SeoFinding> finding = _seo_selected_row(app);
    if (!finding) {
        showinfo(&app, CENTRE, "Önce listeden bir kayıt seçin.");
        return;
    }
    open_finding(app, *finding);
}

// Decides by the number of distinct records, not of findings. Three findings on one product count
// as 1, and the record is opened through the first of them. Findings on two products count as 2,
// and the user is asked whether to export the selection to Excel instead; answering no does
// nothing.
void _seo_fix_selected(ManagerApp& app) {
    const std::vector<SeoFinding> findings = _seo_selected_rows(app);
    if (findings.empty()) {
        showinfo(&app, CENTRE, "Önce listeden bir kayıt seçin.");
        return;
    }
    const std::size_t records = distinct_records(findings);
    if (records == 1) {
        open_finding(app, findings.front());
        return;
    }
    const std::string question =
        std::to_string(records) + ui_text(" farklı kayıt seçildi. Toplu çalışma için seçilen kayıtları doğrudan "
                                          "düzenlenebilir SEO Excel dosyasına çıkaralım mı?");
    if (askyesno(&app, "SEO Düzelt", question)) _seo_export_excel(app, true);
}

// An existing window is refilled and raised; otherwise one is built with empty tables and then
// filled by the same fill_summary, so both paths show the same figures. The fill has to follow the
// creation of the label and both tables, which it looks up by name.
QDialog* _show_seo_summary_window_for_app(ManagerApp& app) {
    if (app.seo_summary_window) {
        fill_summary(app.seo_summary_window, app.seo_analysis.get());
        app.seo_summary_window->show();
        app.seo_summary_window->raise();
        return app.seo_summary_window;
    }
    auto* window = new QDialog(&app);
    window->setObjectName("seoSummary");
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setModal(false);
    window->setWindowTitle(qs(ui_text("SEO Özeti")));
    window->resize(760, 600);
    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(8);
    column->addWidget(text_label(window, ui_text("SEO Özeti"), TL_TEXT, nullptr, 14, true));
    auto* figures = text_label(window, "", TL_TEXT, nullptr, 10, true, 700);
    figures->setObjectName("seoSummaryFigures");
    column->addWidget(figures);
    column->addWidget(text_label(window, ui_text("Bölümler"), TL_MUTED, nullptr, 9, true));
    column->addWidget(summary_table(window, "seoSummarySections", {}), 3);
    column->addWidget(text_label(window, ui_text("Boyut puanları"), TL_MUTED, nullptr, 9, true));
    column->addWidget(text_label(window, ui_text("seo.summary.dimensions_hint"), TL_MUTED, nullptr, 8, false, 700));
    column->addWidget(summary_table(window, "seoSummaryDimensions", {}), 2);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* close = make_button(window, "Kapat", [window] { window->close(); });
    close->setObjectName("seoSummaryClose");
    row->addWidget(close);
    column->addLayout(row);
    app.seo_summary_window = window;
    fill_summary(window, app.seo_analysis.get());
    window->show();
    return window;
}

// Brings the group lists, the findings window and the summary in line with the app's present
// analysis, so call it after app.seo_analysis has been replaced. Windows that are not open are
// skipped, not created.
void _refresh_seo_workbench_for_app(ManagerApp& app) {
    _refresh_seo_group_trees_for_app(app);
    _refresh_seo_tree(app);
    if (app.seo_summary_window) fill_summary(app.seo_summary_window, app.seo_analysis.get());
}

}  // namespace tessellor
