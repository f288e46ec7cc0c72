#pragma once
// The main window's state of the collections centre. ManagerApp inherits it,
// so its fields read as app.<field>. The owner of this area declares the
// fields here, with their initial values as member initialisers (translated
// initial texts may call ui_text: the interface language is active by then).

#include "catalog_core/base/json_io.h"

#include <optional>
#include <string>

namespace tessellor {

struct CollectionsState {
    // Rule conditions of smart collections by rule type.
    json::object rule_schema;
    // Collection workbook rows read but not yet staged.
    json::array excel_plan;
    // The collection open in the editor form; nothing when none is open.
    std::optional<std::string> current_collection_id;
    std::optional<json::object> original_current;
};

}  // namespace tessellor
