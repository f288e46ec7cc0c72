#pragma once
// The cleaner page with the fixture catalog, for the tests of its list, its
// staging and the apply run it starts: a program folder with the built packs
// and a small taxonomy, the fixture installed on the window or synchronised
// from the fake service, and helpers that read and drive the page.

#include "catalog_core/base/constants.h"
#include "catalog_core/base/store_profile.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/tree_roles.h"
#include "desktop/store/catalog_cache.h"
#include "desktop/tools/cleaner_affected_model.h"
#include "desktop/tools/cleaner_centre.h"
#include "desktop/tools/cleaner_issue_model.h"
#include "desktop/tools/cleaner_page.h"
#include "tests/desktop/shell_test_support.h"
#include "tests/support/cleaner_fixtures.h"
#include "tests/support/taxonomy_fixtures.h"
#include "tests/support/temp_data_dir.h"

#include <QItemSelectionModel>
#include <QPushButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tessellor::testing {

// A program folder with the built language packs and the category-search
// taxonomy in Turkish and English, and a fresh data folder.
class CleanerProgramFolder {
public:
    CleanerProgramFolder() {
        std::filesystem::copy(built_locales_, program_.path() / "locales", std::filesystem::copy_options::recursive);
        set_program_dir_for_tests(program_.path());
        for (const char* code : {"en", "tr"}) {
            write_taxonomy_file(app_paths().TAXONOMY_BUNDLE_DIR, code, taxonomy_search_fixture_text(code));
        }
        i18n::configure(app_paths().LOCALES_DIR, "tr");
        save_store_profile(json::object{{"language", "tr"}});
        clear_taxonomy_and_search_caches();
    }
    ~CleanerProgramFolder() {
        clear_taxonomy_and_search_caches();
        set_program_dir_for_tests(executable_dir());
        i18n::configure(built_locales_, "tr");
    }
    CleanerProgramFolder(const CleanerProgramFolder&) = delete;
    CleanerProgramFolder& operator=(const CleanerProgramFolder&) = delete;

private:
    const std::filesystem::path built_locales_ = app_paths().LOCALES_DIR;
    TempDataDir data_;
    TempDir program_;
};

inline CleanerPage& cleaner_page(ManagerApp& app) { return *app.cleaner_page; }

// Waits until the page shows the findings of the window's current records.
inline bool wait_for_cleaner_list(ManagerApp& app, int timeout_ms = 10000) {
    return pump_until([&] { return !cleaner_analysis_running(app) && app.cleaner_findings; }, timeout_ms);
}

// Installs the fixture as the cleaner's records and the store's collections
// and redraws the page.
inline void install_cleaner_fixture(ManagerApp& app) {
    install_catalog_list(app.cleaner_products, &app.cleaner_by_id, cleaner_fixture_products());
    install_catalog_list(app.collections, &app.collection_by_id, cleaner_fixture_collections());
    _refresh_cleaner_list_for_app(app);
    ASSERT_TRUE(wait_for_cleaner_list(app));
}

// The issue list as text: "group (n): title, title | group (n): ...".
inline std::string issue_list_text(ManagerApp& app) {
    std::string out;
    for (const auto& group : cleaner_page(app).issue_model->groups()) {
        if (!out.empty()) out += " | ";
        out += ss(group.text) + ":";
        for (const auto& row : group.rows) out += " [" + row.finding_id + "]";
    }
    return out;
}

// Selects the finding's issue row as a click would; false when it is not listed.
inline bool select_finding(ManagerApp& app, const std::string& finding_id) {
    CleanerPage& page = cleaner_page(app);
    const QModelIndex index = page.issue_model->index_of_finding(finding_id);
    if (!index.isValid()) return false;
    page.issue_tree->selectionModel()->setCurrentIndex(index,
                                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    return true;
}

inline std::string selected_finding_id(ManagerApp& app) {
    const CleanerFinding* finding = _selected_cleaner_finding_for_app(app);
    return finding ? finding->id : std::string();
}

// The affected rows as shown: {id, title, current, new}.
inline std::vector<std::vector<std::string>> affected_rows(ManagerApp& app) {
    const CleanerAffectedModel& model = *cleaner_page(app).affected_model;
    std::vector<std::vector<std::string>> rows;
    for (int r = 0; r < model.rowCount(); ++r) {
        std::vector<std::string> row{ss(model.index(r, 0).data(ROW_ID_ROLE).toString())};
        for (int c = 0; c < CleanerAffectedModel::COLUMN_COUNT; ++c) row.push_back(ss(model.index(r, c).data().toString()));
        rows.push_back(std::move(row));
    }
    return rows;
}

// Selects the affected rows of these ids (only them), as ctrl-clicks would.
inline void select_affected(ManagerApp& app, const std::vector<std::string>& ids) {
    CleanerPage& page = cleaner_page(app);
    QItemSelectionModel* selection = page.affected_tree->selectionModel();
    selection->clearSelection();
    for (int r = 0; r < page.affected_model->rowCount(); ++r) {
        if (std::find(ids.begin(), ids.end(), page.affected_model->id_at(r)) == ids.end()) continue;
        selection->select(page.affected_model->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

inline std::string button_caption(const QPushButton* button) { return text_of_button(button->text()); }

// Clicks the stage button and waits for the fix to be worked out (and its boxes answered).
inline void stage_and_wait(ManagerApp& app) {
    cleaner_page(app).stage_btn->click();
    ASSERT_TRUE(pump_until([&] { return !cleaner_staging_running(app); }, 10000));
}

}  // namespace tessellor::testing
