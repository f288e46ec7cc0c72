#pragma once
// The main window's state of the SEO centre. ManagerApp inherits it,
// so its fields read as app.<field>. The owner of this area declares the
// fields here, with their initial values as member initialisers (translated
// initial texts may call ui_text: the interface language is active by then).

#include "catalog_core/base/json_io.h"
#include "desktop/seo/score_panel.h"

#include <atomic>
#include <map>
#include <string>

namespace tessellor {

struct SeoState {
    // The last storefront scan and its findings; empty before the first scan.
    json::object storefront_scan;
    json::array storefront_findings;
    // Stop request of a running storefront scan; any thread may set, clear and test it.
    std::atomic<bool> storefront_cancel_event{false};

    // The score headers of the product and media editors by key.
    std::map<std::string, ScorePanel> _seo_score_panels;
};

}  // namespace tessellor
