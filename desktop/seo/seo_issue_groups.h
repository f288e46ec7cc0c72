#pragma once
// The issue-group browser: the SEO findings of one group of records by
// rule, with the group's summary cards, a search and the only-fixable
// filter, the detail pane of the selected rule, the affected-records
// window, the fix action, the group's workbook export and the rulebook
// window. The SEO centre opens the browsers of the three groups in one
// window. The rows are grouped on a worker from the last refresh's
// findings. Window thread.
#include "catalog_core/seo/seo_issue_groups.h"
#include "desktop/lists/list_build.h"
#include "desktop/shell/observable.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QWidget>

#include <array>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;

namespace tessellor {

class ManagerApp;

// The rule rows of one group: five shown cells and the severity colour.
class SeoIssueGroupModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Line {
        std::array<QString, 5> cells;
        QColor background;
    };
    explicit SeoIssueGroupModel(QObject* parent = nullptr);
    void set_lines(std::vector<Line> lines);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<Line> lines_;
};

class SeoIssueGroupBrowser : public QWidget {
public:
    SeoIssueGroupBrowser(ManagerApp& app, std::string group, QWidget* parent);

    const std::string group;
    TextVar search_var;
    bool only_fixable = false;
    // The four cards: score, critical, warning, fixable.
    std::array<TextVar, 4> summary_vars{TextVar{"—"}, TextVar{"0"}, TextVar{"0"}, TextVar{"0"}};

    QLineEdit* search_entry = nullptr;
    QPushButton* filter_toggle = nullptr;
    QWidget* filter_details = nullptr;
    QCheckBox* fixable_tick = nullptr;
    QTreeView* view = nullptr;
    SeoIssueGroupModel* model = nullptr;
    QLabel* detail_title = nullptr;
    QLabel* detail_why = nullptr;
    QLabel* detail_action = nullptr;
    QLabel* detail_affected = nullptr;

    // The rows shown, with the analysis whose findings they point into.
    std::shared_ptr<const SeoCenterAnalysis> analysis;
    std::vector<SeoIssueGroupRow> rows;
    ListBuildTicket ticket;
};

// Builds the browser of a group into the parent (replacing an earlier one of that group).
SeoIssueGroupBrowser* _build_seo_issue_group_for_app(ManagerApp& app, QWidget* parent, const std::string& group);
// Filters and groups the group's findings on a worker and redraws the table
// and the detail pane (and the summary cards) when they are in.
void _refresh_seo_group_tree_for_app(ManagerApp& app, const std::string& group);
// Every built browser (after an SEO-centre refresh).
void _refresh_seo_group_trees_for_app(ManagerApp& app);
// The findings of the selected rule; empty without a selection or a browser.
std::vector<SeoFinding> _seo_group_selected_findings_for_app(ManagerApp& app, const std::string& group);
void _seo_update_group_detail_for_app(ManagerApp& app, const std::string& group);
// The affected-records window of the selected rule (nullptr without one).
QDialog* _seo_show_group_records_for_app(ManagerApp& app, const std::string& group);
// Opens the finding's record in its centre; image findings in the media centre.
void _seo_open_finding_for_app(ManagerApp& app, const SeoFinding& finding);
void _seo_fix_group_for_app(ManagerApp& app, const std::string& group);
void _seo_export_group_for_app(ManagerApp& app, const std::string& group, bool selected_only = true);
QDialog* _seo_open_rulebook_for_app(ManagerApp& app);

// The SEO centre's window of the three browsers with the fix, export and rulebook buttons.
QDialog* _show_seo_issue_groups_window_for_app(ManagerApp& app);

}  // namespace tessellor
