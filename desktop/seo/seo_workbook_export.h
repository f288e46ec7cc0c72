#pragma once
// The SEO workbook's exports from the window: the export-choice window and
// its three modes, the export of the findings list, and the export of any
// set of findings (the issue-group browser). The records and findings are
// chosen on a worker, the file is asked for on the window thread and written
// on a worker behind the busy window. Window thread.
#include "catalog_core/seo/seo_finding.h"

#include <set>
#include <string>
#include <vector>

class QDialog;

namespace tessellor {

class ManagerApp;

// The export-choice window (not modal): the groups, the mode and the export button.
QDialog* _show_seo_export_choice_for_app(ManagerApp& app);

// mode: "attention", "visible" or "selected"; groups: of "product",
// "collection", "image". Exports the findings of the chosen products and
// collections and the chosen images.
void _seo_export_excel_mode_for_app(ManagerApp& app, const std::string& mode, const std::set<std::string>& groups);

// The findings list's export: its selected findings (or all findings) and
// every image below 80.
void _seo_export_excel(ManagerApp& app, bool selected_only = false);

// Exports the findings with their products and collections, no images.
void _seo_export_findings_for_app(ManagerApp& app, std::vector<SeoFinding> findings);

// The number of distinct records (type, id) the findings name.
std::size_t seo_distinct_records(const std::vector<SeoFinding>& findings);

}  // namespace tessellor
