#pragma once
// The findings list: every finding of the last SEO-centre refresh, filtered
// by severity, category and a search on a worker, opened in its record's
// centre or sent to the SEO workbook; and the summary window of the
// findings summary and the dimension scores. Both are windows the SEO
// centre opens. Window thread.
#include "catalog_core/seo/seo_center_analysis.h"
#include "desktop/lists/list_build.h"
#include "desktop/shell/observable.h"

#include <QAbstractTableModel>
#include <QDialog>

#include <memory>
#include <vector>

class QComboBox;
class QLineEdit;
class QTreeView;

namespace tessellor {

class ManagerApp;

// The listed findings, seven cells each.
class SeoFindingsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit SeoFindingsModel(QObject* parent = nullptr);
    // The findings point into the analysis, which the model keeps.
    void set_findings(std::shared_ptr<const SeoCenterAnalysis> analysis, std::vector<const SeoFinding*> findings);
    const SeoFinding* finding(int row) const;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::shared_ptr<const SeoCenterAnalysis> analysis_;
    std::vector<const SeoFinding*> findings_;
};

class SeoFindingsWindow : public QDialog {
public:
    SeoFindingsWindow(ManagerApp& app, QWidget* parent);

    TextVar seo_search_var;
    TextVar seo_visible_var;
    QComboBox* severity_combo = nullptr;  // "Tümü" and the severities, read by position
    QComboBox* category_combo = nullptr;  // "Tümü" and the rulebook's categories
    QLineEdit* search_entry = nullptr;
    QTreeView* seo_tree = nullptr;
    SeoFindingsModel* model = nullptr;
    ListBuildTicket ticket;
};

// Opens (or raises) the findings list.
SeoFindingsWindow* _show_seo_findings_window_for_app(ManagerApp& app);
// Lists the findings the filters pass (on a worker) with the count line;
// nothing without the window.
void _refresh_seo_tree(ManagerApp& app);
// The findings of the selected lines in selection order; none without the window.
std::vector<SeoFinding> _seo_selected_rows(ManagerApp& app);
std::optional<SeoFinding> _seo_selected_row(ManagerApp& app);
void _seo_open_selected(ManagerApp& app);
void _seo_fix_selected(ManagerApp& app);

// The severity and category choices (Turkish source phrases, "Tümü" first).
const std::vector<std::string>& seo_severity_choices();
const std::vector<std::string>& seo_category_choices();
// Whether a finding passes the choices (positions in those lists) and the
// normalised search key (its name, issue, current text, rule id, category).
bool seo_finding_listed(const SeoFinding& finding, int severity_choice, int category_choice, std::string_view search_key);

// The window of the findings summary and the dimension scores of the last refresh.
QDialog* _show_seo_summary_window_for_app(ManagerApp& app);

// After an SEO-centre refresh or a store change: the open browsers, list and summary follow.
void _refresh_seo_workbench_for_app(ManagerApp& app);

}  // namespace tessellor
