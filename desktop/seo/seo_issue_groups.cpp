// The issue-group browser: layout, the worker-made rule rows, the detail
// pane, and the window of the three groups.
#include "desktop/seo/seo_issue_groups.h"

#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/i18n_widgets.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/theme.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeView>

namespace tessellor {
namespace {

// Shows one group's findings as rule rows with score cards, filters and a detail pane, and puts
// three such browsers in a tabbed window. A refresh captures the analysis and filters by value,
// lets group_rows build the rows on a worker, and has install_rows put them into the widgets. The
// row pointers lead into the analysis, so the browser holds both and replaces them together.
// Handlers find their browser through the application's map by group key, so a browser must be
// registered there before it is refreshed. Model lines and browser rows share one order, which
// lets a selected row number index either.
struct Heading {
    const char* text;
    int width;
    bool centred;
};
// The one source of column count, order, width and alignment for the model and the view.
// group_rows fills its cells in this same order, so a column added or moved here must be changed
// there too.
constexpr Heading HEADINGS[] = {
    {"Önem", 85, true}, {"Kategori", 155, false}, {"Sorun", 390, false}, {"Etkilenen", 105, true}, {"Tessellor", 120, true},
};

// A severity that is neither critical nor warning gets the pale blue, including one added later.
QColor severity_colour(std::string_view severity) {
    if (severity == SEO_SEVERITY_CRITICAL) return QColor("#FCE8E6");
    if (severity == SEO_SEVERITY_WARNING) return QColor("#FFF7DF");
    return QColor("#EAF3FA");
}

// Gives null both for a group that was never built and for an entry whose held pointer is null, so
// callers check the result once. The cast relies on _build_seo_issue_group_for_app being what
// fills the map with browsers.
SeoIssueGroupBrowser* browser_of(ManagerApp& app, const std::string& group) {
    const auto it = app.seo_group_browsers.find(group);
    return it == app.seo_group_browsers.end() ? nullptr : static_cast<SeoIssueGroupBrowser*>(it->second.data());
}

// Returns the index into browser.rows, or -1 for no selection. The upper bound covers the moment
// in install_rows when rows are already new but the view still has its old selection: with 3 new
// rows, an old selection at row 5 gives -1 instead of reading past the end.
int selected_row(const SeoIssueGroupBrowser& browser) {
    if (!browser.view->selectionModel()) return -1;
    const QModelIndexList rows = browser.view->selectionModel()->selectedRows();
    if (rows.isEmpty()) return -1;
    const int row = rows.front().row();
    return row < static_cast<int>(browser.rows.size()) ? row : -1;
}

// The label takes the variable's present text once and follows it through the subscription, so
// later updates only need to set the variable.
QWidget* summary_card(QWidget* parent, const char* caption, TextVar& value, const char* stripe) {
    auto* card = new QFrame(parent);
    card->setObjectName("seoGroupCard");
    card->setFrameShape(QFrame::StyledPanel);
    card->setFrameShadow(QFrame::Sunken);
    // The selector names the card because QLabel is itself a QFrame; a bare QFrame rule would draw
    // the border around the labels inside as well.
    card->setStyleSheet(QStringLiteral("QFrame#seoGroupCard { background: white; border: 2px groove #D0D4DA; }"));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(0, 0, 8, 0);
    row->setSpacing(8);
    auto* bar = new QFrame(card);
    bar->setFixedWidth(5);
    bar->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(stripe));
    row->addWidget(bar);
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 6, 0, 6);
    column->setSpacing(2);
    column->addWidget(text_label(card, ui_text(caption), "#666666", nullptr, 7, true));
    auto* shown = text_label(card, value.get(), "#111111", nullptr, 12, true);
    value.subscribe(shown, [shown](const std::string& text) { shown->setText(qs(text)); });
    column->addWidget(shown);
    row->addLayout(column, 1);
    return card;
}

// What the worker hands back in one piece. The rows point into the analysis, so the shared pointer
// travels with them and keeps the findings alive until the browser takes both over.
struct GroupRows {
    std::shared_ptr<const SeoCenterAnalysis> analysis;
    std::vector<SeoIssueGroupRow> rows;
    std::vector<SeoIssueGroupModel::Line> lines;
    SeoGroupFigures figures;
};

// Runs on a worker, so it works on its arguments alone and touches no widget or application state.
// Without an analysis it returns empty rows and figures, which install_rows reads as nothing to
// show.
GroupRows group_rows(std::shared_ptr<const SeoCenterAnalysis> analysis, const std::string& group,
                     const std::string& search, bool only_fixable) {
    GroupRows out;
    out.analysis = std::move(analysis);
    if (!out.analysis) return out;
    const std::vector<const SeoFinding*> findings = seo_group_findings(*out.analysis, group);
    // The figures are taken from the group's findings before the search and the fixable filter are
    // applied, so the cards keep describing the whole group while the table narrows.
    out.figures = seo_group_figures(*out.analysis, group, findings);
    out.rows = seo_issue_group_rows(findings, search, only_fixable);
    // One line is added per row and none is skipped, which keeps line and row numbers equal. The
    // rule's texts are read from the row's first finding, as the findings of a row share their
    // rule.
    for (const auto& row : out.rows) {
        const SeoFinding& first = row.first();
        out.lines.push_back({{qs(ui_text(first.severity())), qs(ui_text(first.category())), qs(ui_text(first.issue())),
                              QString::number(row.affected), qs(ui_text(seo_finding_fixable(first) ? "Evet" : "Hayır"))},
                             severity_colour(first.severity())});
    }
    return out;
}

// Takes the result over in the window thread. The analysis and the rows are replaced together,
// before the model reset, so code that runs on the reset already meets the new rows.
void install_rows(ManagerApp& app, SeoIssueGroupBrowser& browser, GroupRows&& result) {
    browser.analysis = std::move(result.analysis);
    browser.rows = std::move(result.rows);
    browser.model->set_lines(std::move(result.lines));
    if (browser.analysis) {
        const auto& f = result.figures;
        // A missing score is shown as a dash, which keeps it apart from a real score of zero.
        browser.summary_vars[0].set(f.score ? std::to_string(*f.score) + "/100" : std::string("—"));
        browser.summary_vars[1].set(std::to_string(f.critical));
        browser.summary_vars[2].set(std::to_string(f.warning));
        browser.summary_vars[3].set(std::to_string(f.fixable));
    } else {
        browser.summary_vars[0].set("—");
        for (int i = 1; i < 4; ++i) browser.summary_vars[static_cast<std::size_t>(i)].set("0");
    }
    // Must be called by hand: a model reset clears the selection without emitting
    // selectionChanged, so the pane would otherwise go on describing the rule that was selected
    // before the refresh.
    _seo_update_group_detail_for_app(app, browser.group);
}

// Fills the browser's filter widgets and ties them to its filter state. The slots use the browser
// as context object, so they are disconnected when it is destroyed.
QWidget* search_frame(ManagerApp& app, SeoIssueGroupBrowser& browser) {
    auto* frame = make_label_frame(&browser, "Ara");
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(8, 4, 8, 6);
    auto* row = new QHBoxLayout;
    row->addWidget(make_label(frame, "Ara"));
    browser.search_entry = new QLineEdit(frame);
    browser.search_entry->setObjectName("seoGroupSearch");
    browser.search_entry->setMinimumWidth(38 * 7);
    row->addWidget(browser.search_entry, 1);
    browser.filter_toggle = make_button(frame, "Detaylı Filtreler");
    browser.filter_toggle->setObjectName("seoGroupFilterToggle");
    row->addWidget(browser.filter_toggle);
    column->addLayout(row);
    browser.filter_details = new QWidget(frame);
    auto* details = new QHBoxLayout(browser.filter_details);
    details->setContentsMargins(0, 4, 0, 0);
    browser.fixable_tick = make_checkbutton(browser.filter_details, "Sadece Tessellor ile düzeltilebilir");
    browser.fixable_tick->setObjectName("seoGroupFixable");
    details->addWidget(browser.fixable_tick);
    details->addStretch(1);
    // The panel starts hidden. Hiding it again does not clear the tick, so only_fixable stays in
    // force while its checkbox is out of sight.
    browser.filter_details->hide();
    column->addWidget(browser.filter_details);

    const std::string group = browser.group;
    // textEdited fires for typing but not for setText, so filling the field from code changes
    // neither search_var nor the list. The variable is set first because the refresh reads the
    // search from it.
    QObject::connect(browser.search_entry, &QLineEdit::textEdited, &browser, [&app, &browser, group](const QString& text) {
        browser.search_var.set(ss(text));
        _refresh_seo_group_tree_for_app(app, group);
    });
    QObject::connect(browser.filter_toggle, &QPushButton::clicked, &browser, [&browser] {
        // isHidden reports the panel's own state. isVisible would also be false while the tab or
        // window around it is not shown, and the toggle would then go the wrong way.
        const bool show = browser.filter_details->isHidden();
        browser.filter_details->setVisible(show);
        browser.filter_toggle->setText(qs(ui_text(show ? "Filtreleri Kapat" : "Detaylı Filtreler")));
    });
    QObject::connect(browser.fixable_tick, &QCheckBox::toggled, &browser, [&app, &browser, group](bool on) {
        browser.only_fixable = on;
        _refresh_seo_group_tree_for_app(app, group);
    });
    return frame;
}

// Creates the labels that _seo_update_group_detail_for_app fills, starting in the same state that
// function shows for no selection. The pane moves to the splitter when the constructor adds it
// there.
QWidget* detail_pane(SeoIssueGroupBrowser& browser) {
    auto* pane = new QFrame(&browser);
    pane->setObjectName("seoGroupDetail");
    pane->setStyleSheet(QStringLiteral("QFrame#seoGroupDetail { background: white; border: 2px groove #D0D4DA; }"));
    pane->setMinimumHeight(155);
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(6);
    browser.detail_title = text_label(pane, ui_text("Bir sorun seçin"), "#111111", nullptr, 12, true);
    browser.detail_title->setObjectName("seoGroupDetailTitle");
    browser.detail_why = text_label(pane, "", "#444444", nullptr, 9, false, 1100);
    browser.detail_why->setObjectName("seoGroupDetailWhy");
    browser.detail_action = text_label(pane, "", "#174A73", nullptr, 9, true, 1100);
    browser.detail_action->setObjectName("seoGroupDetailAction");
    browser.detail_affected = text_label(pane, "", "#666666", nullptr, 9, false, 1100);
    browser.detail_affected->setObjectName("seoGroupDetailAffected");
    auto* hint = text_label(pane, ui_text("seo.group.double_click_hint"), "#666666", nullptr, 8);
    QFont italic = hint->font();
    italic.setItalic(true);
    hint->setFont(italic);
    for (QWidget* w : {static_cast<QWidget*>(browser.detail_title), static_cast<QWidget*>(browser.detail_why),
                       static_cast<QWidget*>(browser.detail_action), static_cast<QWidget*>(browser.detail_affected),
                       static_cast<QWidget*>(hint)}) {
        column->addWidget(w);
    }
    column->addStretch(1);
    return pane;
}

}  // namespace

SeoIssueGroupModel::SeoIssueGroupModel(QObject* parent) : QAbstractTableModel(parent) {}

// The swap must lie between the two reset calls, so that views drop their indexes, and with them
// the selection, rather than keep some for lines that are gone.
void SeoIssueGroupModel::set_lines(std::vector<Line> lines) {
    beginResetModel();
    lines_ = std::move(lines);
    endResetModel();
}

// A valid parent has no children, as Qt expects of a table; QTreeView would otherwise look for
// rows beneath each row.
int SeoIssueGroupModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

int SeoIssueGroupModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(std::size(HEADINGS));
}

// An index past the present rows or columns yields an empty value, so an index kept from before a
// reset does not read outside lines_. The same empty value tells the view to use its default for
// roles not handled here.
QVariant SeoIssueGroupModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    const Line& line = lines_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole: return line.cells[static_cast<std::size_t>(index.column())];
    case Qt::BackgroundRole: return line.background;
    case Qt::TextAlignmentRole:
        return HEADINGS[index.column()].centred ? QVariant(Qt::AlignCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default: return {};
    }
}

// Heading texts are translated at each request rather than stored, and follow the alignment of
// their column's cells.
QVariant SeoIssueGroupModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    if (role == Qt::DisplayRole) return qs(ui_text(HEADINGS[section].text));
    if (role == Qt::TextAlignmentRole) return HEADINGS[section].centred ? QVariant(Qt::AlignCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

// Builds the widgets only; the rows arrive with the first refresh, which the builder starts once
// the browser is in the map.
SeoIssueGroupBrowser::SeoIssueGroupBrowser(ManagerApp& app, std::string group_key, QWidget* parent)
    : QWidget(parent), group(std::move(group_key)) {
    setObjectName(qs("seoIssueGroup_" + group));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto* strip = new QWidget(this);
    strip->setObjectName("seoGroupSummary");
    strip->setStyleSheet(QStringLiteral("QWidget#seoGroupSummary { background: #F5F6F8; }"));
    auto* cards = new QHBoxLayout(strip);
    cards->setContentsMargins(6, 6, 6, 6);
    cards->setSpacing(8);
    cards->addWidget(summary_card(strip, "PUAN", summary_vars[0], "#70AD47"));
    cards->addWidget(summary_card(strip, "KRİTİK", summary_vars[1], "#C00000"));
    cards->addWidget(summary_card(strip, "İYİLEŞTİR", summary_vars[2], "#ED7D31"));
    cards->addWidget(summary_card(strip, "DÜZELTİLEBİLİR", summary_vars[3], "#2E7D32"));
    column->addWidget(strip);
    column->addWidget(search_frame(app, *this));

    auto* split = new QSplitter(Qt::Vertical, this);
    split->setChildrenCollapsible(false);
    model = new SeoIssueGroupModel(this);
    view = new QTreeView(split);
    view->setObjectName("seoGroupTree");
    // The model goes in before the column loop and the connections below: the header has no
    // sections to size without it, and setModel gives the view a new selection model, so a
    // connection made earlier would be to the old one.
    view->setModel(model);
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setMinimumHeight(170);
    view->header()->setStretchLastSection(false);
    for (int i = 0; i < static_cast<int>(std::size(HEADINGS)); ++i) {
        view->header()->resizeSection(i, HEADINGS[i].width);
        // Column 2, the issue text, takes the space the others leave, so its width in HEADINGS
        // gives way to the stretch. The last section's own stretching is turned off above so that
        // it does not compete.
        view->header()->setSectionResizeMode(i, i == 2 ? QHeaderView::Stretch : QHeaderView::Interactive);
    }
    split->addWidget(view);
    split->addWidget(detail_pane(*this));
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    column->addWidget(split, 1);

    // The key is copied for the slots, which look the browser up again at each event instead of
    // holding a pointer to it.
    const std::string key = group;
    QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                     [&app, key] { _seo_update_group_detail_for_app(app, key); });
    // The first press of a double click has already selected the row, so the records window can
    // read the rule from the selection and needs no index.
    QObject::connect(view, &QTreeView::doubleClicked, this, [&app, key] { _seo_show_group_records_for_app(app, key); });
}

// Replaces the group's browser if there is one. The old one goes by deleteLater, so it survives
// until control returns to the event loop, which matters if the call came from one of its own
// slots. A parent without a layout still owns the new browser but does not place it.
SeoIssueGroupBrowser* _build_seo_issue_group_for_app(ManagerApp& app, QWidget* parent, const std::string& group) {
    if (auto* old = browser_of(app, group)) old->deleteLater();
    auto* browser = new SeoIssueGroupBrowser(app, group, parent);
    if (parent && parent->layout()) parent->layout()->addWidget(browser);
    // Comes before the refresh, which finds the browser through this entry and does nothing if it
    // is missing.
    app.seo_group_browsers[group] = browser;
    _refresh_seo_group_tree_for_app(app, group);
    return browser;
}

// Does nothing for a group without a browser. The first function captures copies, among them a
// shared hold on the analysis, so typing on or a new analysis does not disturb a build under way.
// The second one touches widgets and belongs to the window thread.
void _refresh_seo_group_tree_for_app(ManagerApp& app, const std::string& group) {
    SeoIssueGroupBrowser* browser = browser_of(app, group);
    if (!browser) return;
    build_list_on_worker<GroupRows>(
        app, browser, browser->ticket,
        [analysis = app.seo_analysis, group, search = browser->search_var.get(), fixable = browser->only_fixable] {
            return group_rows(analysis, group, search, fixable);
        },
        [&app, browser](GroupRows&& result) { install_rows(app, *browser, std::move(result)); });
}

// Groups that have no browser are passed over by the call itself, so this may run with the window
// closed.
void _refresh_seo_group_trees_for_app(ManagerApp& app) {
    for (const auto group : SEO_ISSUE_GROUPS) _refresh_seo_group_tree_for_app(app, std::string(group));
}

// Empty stands for both no browser and no selection. The findings are copied, so the caller's list
// stays usable after a refresh replaces the browser's rows and analysis.
std::vector<SeoFinding> _seo_group_selected_findings_for_app(ManagerApp& app, const std::string& group) {
    std::vector<SeoFinding> out;
    SeoIssueGroupBrowser* browser = browser_of(app, group);
    if (!browser) return out;
    const int row = selected_row(*browser);
    if (row < 0) return out;
    for (const SeoFinding* finding : browser->rows[static_cast<std::size_t>(row)].findings) out.push_back(*finding);
    return out;
}

// Called on a selection change and after each install of rows. The title check lets it return
// quietly if the pane has not been built yet.
void _seo_update_group_detail_for_app(ManagerApp& app, const std::string& group) {
    SeoIssueGroupBrowser* browser = browser_of(app, group);
    if (!browser || !browser->detail_title) return;
    const int row = selected_row(*browser);
    if (row < 0) {
        browser->detail_title->setText(qs(ui_text("Bir sorun seçin")));
        for (QLabel* label : {browser->detail_why, browser->detail_action, browser->detail_affected}) label->clear();
        return;
    }
    const SeoIssueGroupRow& rule = browser->rows[static_cast<std::size_t>(row)];
    // Several findings of a rule may concern one record, so the count and the names come from the
    // distinct records: three findings on two records are shown as 2.
    const std::vector<const SeoFinding*> records = seo_distinct_record_findings(rule.findings);
    const SeoFinding& first = rule.first();
    browser->detail_title->setText(
        qs(ui_text(first.issue()) + " • " + std::to_string(records.size()) + " " + ui_text("kayıt")));
    browser->detail_why->setText(qs(ui_text("Neden önemli?") + " " + ui_text(first.why())));
    // A rule without a recommendation shows a dash, and the empty text is not sent through the
    // translation.
    const std::string action = first.recommendation.empty() ? std::string("—") : ui_text(first.recommendation);
    browser->detail_action->setText(qs(ui_text("Öneri:") + " " + action));
    browser->detail_affected->setText(qs(ui_text("Etkilenen kayıtlar:") + " " + seo_affected_names(records)));
}

// Keeps to one window: while one is open it is raised and its trees are refreshed, with tabs and
// filters left as they are. The window deletes itself on close, so the application's pointer must
// read null from then on for the next call to build a new one.
QDialog* _show_seo_issue_groups_window_for_app(ManagerApp& app) {
    if (app.seo_issue_groups_window) {
        app.seo_issue_groups_window->show();
        app.seo_issue_groups_window->raise();
        app.seo_issue_groups_window->activateWindow();
        _refresh_seo_group_trees_for_app(app);
        return app.seo_issue_groups_window;
    }
    auto* window = new QDialog(&app);
    window->setObjectName("seoIssueGroups");
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setModal(false);
    window->setWindowTitle(qs(ui_text("SEO Sorun Grupları")));
    window->resize(1080, 720);
    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(10, 10, 10, 10);
    auto* tabs = new QTabWidget(window);
    tabs->setObjectName("seoIssueGroupTabs");
    // Tab order follows this table, and current_group maps a tab index back through it. The keys
    // must be ones the group functions know, since they also serve as keys in the browser map.
    // Being static, the table can be read in the lambda without a capture.
    static constexpr std::pair<std::string_view, const char*> TITLES[] = {
        {"product", "Ürünler"}, {"collection", "Koleksiyonlar"}, {"image", "Görseller"}};
    for (const auto& [group, title] : TITLES) {
        auto* page = new QWidget(tabs);
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(6, 6, 6, 6);
        _build_seo_issue_group_for_app(app, page, std::string(group));
        add_tab(tabs, page, title);
    }
    column->addWidget(tabs, 1);

    const auto current_group = [tabs] {
        // The clamp keeps the index inside TITLES: tab 1 gives "collection", and the -1 Qt returns
        // for no current tab gives "product".
        const int index = std::clamp(tabs->currentIndex(), 0, static_cast<int>(std::size(TITLES)) - 1);
        return std::string(TITLES[index].first);
    };
    auto* buttons = new QHBoxLayout;
    // The buttons ask for the group at the moment of the click, so one row of buttons serves the
    // three tabs and acts on the selection of the tab in front. Selections in the other tabs are
    // left alone.
    auto* fix = make_button(window, "Düzelt", [&app, current_group] { _seo_fix_group_for_app(app, current_group()); },
                            "Primary.TButton");
    fix->setObjectName("seoGroupFix");
    auto* export_selected = make_button(window, "Seçili Sorunu Excel'e Aktar",
                                        [&app, current_group] { _seo_export_group_for_app(app, current_group(), true); });
    export_selected->setObjectName("seoGroupExportSelected");
    auto* export_all = make_button(window, "Grubu Excel'e Aktar",
                                   [&app, current_group] { _seo_export_group_for_app(app, current_group(), false); });
    export_all->setObjectName("seoGroupExportAll");
    auto* rulebook = make_button(window, "Kural Kitabı", [&app] { _seo_open_rulebook_for_app(app); });
    rulebook->setObjectName("seoGroupRulebook");
    auto* close = make_button(window, "Kapat", [window] { window->close(); });
    close->setObjectName("seoGroupClose");
    for (auto* button : {fix, export_selected, export_all, rulebook}) buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(close);
    column->addLayout(buttons);
    app.seo_issue_groups_window = window;
    window->show();
    return window;
}

}  // namespace tessellor
