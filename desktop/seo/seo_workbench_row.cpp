/*
 * Builds a row of six buttons that open the SEO findings windows and start the workbook export and
 * load. One loop turns a table of names, captions and actions into buttons, so a new command needs
 * only a new table line, and table order is screen order. The actions run through guard_command
 * under one shared title and work on app, which must outlive the row.
 */
#include "desktop/seo/seo_workbench_row.h"

#include "desktop/seo/seo_findings_list.h"
#include "desktop/seo/seo_issue_groups.h"
#include "desktop/seo/seo_workbook_export.h"
#include "desktop/seo/seo_workbook_load.h"
#include "desktop/shell/i18n_widgets.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/threading.h"

#include <QBoxLayout>
#include <QPushButton>

#include <functional>

namespace tessellor {

QWidget* _build_seo_workbench_row_for_app(ManagerApp& app, QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName("seoWorkbenchRow");
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->setSpacing(8);
    // The name becomes the button's object name, the text its caption.
    struct Command {
        const char* name;
        const char* text;
        std::function<void()> run;
    };
    const Command commands[] = {
        {"seoOpenIssueGroups", "Sorun Grupları", [&app] { _show_seo_issue_groups_window_for_app(app); }},
        {"seoOpenFindings", "Tüm Bulgular", [&app] { _show_seo_findings_window_for_app(app); }},
        {"seoOpenSummary", "SEO Özeti", [&app] { _show_seo_summary_window_for_app(app); }},
        {"seoOpenRulebook", "Kural Kitabı", [&app] { _seo_open_rulebook_for_app(app); }},
        {"seoExcelExport", "SEO Excel'e Aktar", [&app] { _show_seo_export_choice_for_app(app); }},
        {"seoExcelLoad", "Excel Yükle / Önizle", [&app] { _seo_load_excel(app); }},
    };
    for (const auto& command : commands) {
        auto* button = make_button(row, command.text, guard_command(app, "SEO Merkezi", command.run));
        button->setObjectName(command.name);
        layout->addWidget(button);
    }
    // Takes the spare width, so the buttons keep to the left.
    layout->addStretch(1);
    return row;
}

}  // namespace tessellor
