#pragma once
// The main window's state of the cleaner, the tags centre and bulk find and replace. ManagerApp inherits it,
// so its fields read as app.<field>. The owner of this area declares the
// fields here, with their initial values as member initialisers (translated
// initial texts may call ui_text: the interface language is active by then).

#include "catalog_core/cleaner/findings_cache.h"
#include "desktop/shell/observable.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace tessellor {

class BulkPage;
class CleanerPage;
class TagsPage;

// The cleaner page's commands that reach beyond the page (its own data sync,
// opening an affected record in its centre, the workbook export of a
// finding's records and the workbook load), registered by their owner. The
// page's buttons run them; a button whose command is not registered stays
// disabled.
struct CleanerCommands {
    std::function<void()> sync;
    std::function<void()> open_affected;
    std::function<void()> export_affected;
    std::function<void()> import_excel;
};

struct ToolsState {
    // The findings of the last analysis the cleaner page showed (engine
    // order); nullptr before the first one and after a store change.
    CleanerFindings cleaner_findings;
    // The findings kept per version of the cleaner's data; shared with the
    // analysis worker. Cleared with the store session.
    std::shared_ptr<CleanerFindingsCache> cleaner_findings_cache = std::make_shared<CleanerFindingsCache>();
    CleanerCommands cleaner_commands;
    // The page: built once by _build_cleaner_tab_for_app.
    QPointer<CleanerPage> cleaner_page;
    // The status text of the bulk find-and-replace page's own record fetch;
    // created by that page's builder, absent before it.
    std::unique_ptr<TextVar> bulk_fr_count_var;
    // The tags centre's and the bulk page's widgets with their state, built
    // once by their page builders.
    QPointer<TagsPage> tags_page;
    QPointer<BulkPage> bulk_page;
};

}  // namespace tessellor
