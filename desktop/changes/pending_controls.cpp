/*
 * Brings the buttons and texts that depend on a centre's pending map into line with that map. One
 * call looks up the map and the button pair by prefix, sets their state and text, does the same
 * for the cleaner page when the prefix is "product", and then calls the registered followers.
 * Nothing is remembered between calls, so the update must run after the map has changed and may be
 * repeated at will.
 */
#include "desktop/changes/pending_controls.h"

#include "catalog_core/pending/changed_records.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/changes/pending_model.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/qt_text.h"

#include <QPushButton>

namespace tessellor {
namespace {

struct CentreButtons {
    QPushButton* apply = nullptr;
    QPushButton* discard = nullptr;
};

// An unknown prefix gives two null pointers, and a QPointer whose button is gone also reads as
// null; the caller tests both before use.
CentreButtons buttons_of(ManagerApp& app, const std::string& prefix) {
    if (prefix == "collection") return {app.apply_collection_pending_btn, app.discard_collection_pending_btn};
    if (prefix == "product") return {app.apply_product_pending_btn, app.discard_product_pending_btn};
    if (prefix == "media") return {app.apply_media_pending_btn, app.discard_media_pending_btn};
    return {};
}

// The button text followed by " (N)" when N is not 0.
std::string counted(const std::string& text, std::size_t count) {
    return count == 0 ? text : text + " (" + std::to_string(count) + ")";
}

// The line shows the number of product map entries and the button the record count passed in, so
// the two numbers can differ.
void update_cleaner_controls(ManagerApp& app, bool enabled, std::size_t record_count) {
    if (app.cleaner_pending_var) {
        app.cleaner_pending_var->set(
            ui_text("cleaner.pending", {{"count", std::to_string(app.product_pending.size())}}));
    }
    if (app.cleaner_apply_btn) {
        app.cleaner_apply_btn->setEnabled(enabled);
        app.cleaner_apply_btn->setText(button_text(counted(ui_text("cleaner.apply_pending"), record_count)));
    }
}

}  // namespace

void _update_pending_controls(ManagerApp& app, const std::string& prefix) {
    const json::object* pending = _pending_map_for_app(app, prefix);
    if (!pending) return;
    const bool enabled = !pending->empty();
    // Enabling follows the entries and the text follows the count: staged plans with a record
    // count of 0 leave the button enabled, without a suffix.
    const std::size_t count = prefix == "product" ? changed_record_ids(*pending).size() : pending->size();
    const CentreButtons buttons = buttons_of(app, prefix);
    if (buttons.apply) {
        buttons.apply->setEnabled(enabled);
        buttons.apply->setText(button_text(counted(ui_text("DEĞİŞİKLİKLERİ SHOPIFY'A UYGULA"), count)));
    }
    if (buttons.discard) buttons.discard->setEnabled(enabled);
    if (prefix == "product") update_cleaner_controls(app, enabled, count);
    const auto followers = app.pending_control_followers;  // a follower may register another
    for (const auto& [page, follow] : followers) {
        if (follow) follow(prefix);
    }
}

void _update_all_pending_controls_for_app(ManagerApp& app) {
    for (const char* prefix : {"collection", "product", "media"}) _update_pending_controls(app, prefix);
}

}  // namespace tessellor
