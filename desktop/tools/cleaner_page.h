#pragma once
// The cleaner page: the issue list with its search and group filter, the
// detail card of the selected finding with its target, and the list of the
// records it affects. The cleaner's functions (cleaner_centre.h) work on it
// through app.cleaner_page.

#include "catalog_core/cleaner/cleaner_listing.h"
#include "catalog_core/cleaner/cleaner_target.h"
#include "desktop/shell/observable.h"

#include <QWidget>

#include <optional>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;

namespace tessellor {

class CleanerAffectedModel;
class CleanerIssueModel;

class CleanerPage : public QWidget {
    Q_OBJECT
public:
    explicit CleanerPage(QWidget* parent);

    // Texts the widgets follow.
    TextVar cleaner_search_var;
    TextVar cleaner_group_filter_var;
    TextVar metric_issues_var{"0"};
    TextVar metric_critical_var{"0"};
    TextVar metric_fixable_var{"0"};
    TextVar metric_products_var{"0"};
    TextVar card_title_var;
    TextVar card_hint_var;
    TextVar card_detail_var;
    TextVar cleaner_target_display_var;
    TextVar selected_count_var;
    TextVar analysis_note_var;

    // The target of the selected finding (its display text is in
    // cleaner_target_display_var).
    std::string cleaner_target_value;
    std::string cleaner_target_category_id;
    CleanerTarget target() const;
    void set_target(const CleanerTarget& target);

    // The listing shown (its findings are app.cleaner_findings); nullptr before the first analysis.
    CleanerListingPtr listing;
    // The finding whose card and affected rows are shown.
    std::optional<std::string> shown_finding_id;
    // An analysis runs on a worker; a refresh asked meanwhile runs after it.
    bool analysis_running = false;
    bool analysis_again = false;
    // A fix is being worked out on a worker (the stage button waits).
    bool staging_running = false;

    CleanerIssueModel* issue_model = nullptr;
    CleanerAffectedModel* affected_model = nullptr;
    QTreeView* issue_tree = nullptr;
    QTreeView* affected_tree = nullptr;
    QLineEdit* search_entry = nullptr;
    QPushButton* filter_toggle_btn = nullptr;
    QWidget* filter_details = nullptr;
    QComboBox* group_filter_combo = nullptr;
    QPushButton* sync_btn = nullptr;
    QPushButton* analyze_btn = nullptr;
    QPushButton* import_btn = nullptr;
    QPushButton* target_btn = nullptr;
    QPushButton* select_all_btn = nullptr;
    QPushButton* clear_selection_btn = nullptr;
    QPushButton* export_btn = nullptr;
    QPushButton* stage_btn = nullptr;
    QPushButton* open_btn = nullptr;
};

}  // namespace tessellor
