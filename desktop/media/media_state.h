#pragma once
// The main window's state of the media centre. ManagerApp inherits it,
// so its fields read as app.<field>. The owner of this area declares the
// fields here, with their initial values as member initialisers (translated
// initial texts may call ui_text: the interface language is active by then).

#include "catalog_core/base/json_io.h"

#include <functional>

namespace tessellor {

struct MediaState {
    // The plans and reviewed rows of the last image workbook load.
    json::array media_excel_plan;
    json::array media_excel_review;
    // The Media Center's synchronisation (load_media), run 150 ms after an
    // image apply run that was not cancelled or that wrote something; set by
    // the page that owns it. Unset: nothing is read again.
    std::function<void()> load_media_after_apply;
};

}  // namespace tessellor
