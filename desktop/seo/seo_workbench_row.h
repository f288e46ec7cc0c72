#pragma once
// The SEO centre's row of the findings windows and the SEO workbook: the
// issue-group browser, the findings list, the summary, the rulebook, the
// workbook export choice and the workbook load. Window thread.
class QWidget;

namespace tessellor {

class ManagerApp;

QWidget* _build_seo_workbench_row_for_app(ManagerApp& app, QWidget* parent);

}  // namespace tessellor
