#pragma once
// The main window's state of the media centre. ManagerApp inherits it,
// so its fields read as app.<field>. The owner of this area declares the
// fields here, with their initial values as member initialisers (translated
// initial texts may call ui_text: the interface language is active by then).

#include "catalog_core/base/json_io.h"

namespace tessellor {

struct MediaState {
    // The plans and reviewed rows of the last image workbook load.
    json::array media_excel_plan;
    json::array media_excel_review;
};

}  // namespace tessellor
