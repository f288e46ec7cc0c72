#pragma once
// The main window's state of the cleaner, the tags centre and bulk find and replace. ManagerApp inherits it,
// so its fields read as app.<field>. The owner of this area declares the
// fields here, with their initial values as member initialisers (translated
// initial texts may call ui_text: the interface language is active by then).

#include "catalog_core/base/json_io.h"
#include "desktop/shell/observable.h"

#include <QPointer>

#include <memory>

namespace tessellor {

class BulkPage;
class TagsPage;

struct ToolsState {
    // The cleaner's current findings.
    json::array cleaner_findings;
    // The status text of the bulk find-and-replace page's own record fetch;
    // created by that page's builder, absent before it.
    std::unique_ptr<TextVar> bulk_fr_count_var;
    // The tags centre's and the bulk page's widgets with their state, built
    // once by their page builders.
    QPointer<TagsPage> tags_page;
    QPointer<BulkPage> bulk_page;
};

}  // namespace tessellor
