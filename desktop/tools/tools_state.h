#pragma once
// The main window's state of the cleaner, the tags centre and bulk find and replace. ManagerApp inherits it,
// so its fields read as app.<field>. The owner of this area declares the
// fields here, with their initial values as member initialisers (translated
// initial texts may call ui_text: the interface language is active by then).

#include "catalog_core/base/json_io.h"

namespace tessellor {

struct ToolsState {
    // The cleaner's current findings.
    json::array cleaner_findings;
};

}  // namespace tessellor
