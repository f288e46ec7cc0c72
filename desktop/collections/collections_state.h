#pragma once
// The main window's state of the collections centre. ManagerApp inherits it,
// so its fields read as app.<field>. The page itself (list, filters, editor)
// is a widget of its own, reached through collections_page.

#include "catalog_core/base/json_io.h"
#include "catalog_core/collections/collection_apply.h"

#include <QPointer>
#include <QWidget>

#include <optional>
#include <string>

namespace tessellor {

class CollectionsPage;

struct CollectionsState {
    // Rule conditions of smart collections by rule type:
    // {ruleType, allowedRelations, defaultRelation}.
    json::object rule_schema;
    // Collection workbook rows read but not yet staged.
    json::array excel_plan;
    // The collection open in the editor form, and the base record the form is
    // compared with; nothing when none is open.
    std::optional<std::string> current_collection_id;
    std::optional<json::object> original_current;
    // What the last collection apply run was about to write; the reload its
    // end requests reads back only those collections, then forgets it.
    std::optional<CollectionWriteMarker> _tl_perf_collection_marker;
    // The open preview window of the last collection workbook load.
    QPointer<QWidget> collection_excel_preview;
    // The page: built once by _build_collections_tab.
    QPointer<CollectionsPage> collections_page;
};

}  // namespace tessellor
