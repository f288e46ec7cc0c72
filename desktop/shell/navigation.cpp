// Page switching through sidebar ids, the sidebar's colours, the language
// switch and focusing a list row.
#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/foundation_bridge.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/preferences.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/tree_roles.h"
#include "desktop/shell/restart.h"
#include "desktop/shell/theme.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

#include <array>
#include <utility>

namespace tessellor {

namespace {

// sidebar id -> page
constexpr std::array<std::pair<int, int>, 12> NAV_TABLE = {{
    {0, 0}, {1, 2}, {3, 1}, {4, 7}, {5, 3}, {6, 8}, {7, 6}, {8, 5}, {9, 4}, {10, 9}, {11, 10}, {12, 11},
}};


}  // namespace

// Scans NAV_TABLE for the id: 4 gives page 7, 3 gives page 1. An id that is not in the table, such
// as 2, falls back to page 0.
int page_for_sidebar_id(int sidebar_id) {
    for (const auto& [id, page] : NAV_TABLE) {
        if (id == sidebar_id) return page;
    }
    return 0;
}

// The same table read the other way: page 7 gives id 4. Each page number stands in one entry only,
// so the first match is the only one.
int sidebar_id_for_page(int page) {
    for (const auto& [id, p] : NAV_TABLE) {
        if (p == page) return id;
    }
    return 0;
}

// The pending-changes hook is asked before anything changes, with the page being left and the page
// wanted; its false leaves the page, the preference and the colours as they were.
void ManagerApp::_select_nav(int sidebar_id) {
    const int page = page_for_sidebar_id(sidebar_id);
    if (hooks.pending_nav_warning && !hooks.pending_nav_warning(_active_nav_target, page)) return;
    // A page the stack does not hold yet is neither shown nor remembered.
    if (!tabs || page >= tabs->count()) return;
    tabs->setCurrentIndex(page);
    _active_nav_target = page;
    // What is stored is the page number, not the sidebar id, so a reader of last_nav_target must
    // not pass it through page_for_sidebar_id.
    _set_preference_for_app(*this, "last_nav_target", page);
    _recolour_sidebar(page);
    // The refresh hooks come last, when the new page is already current and recorded in
    // _active_nav_target.
    if (page == 8 && hooks.refresh_account_ui) hooks.refresh_account_ui();
    if (page == 0 && hooks.refresh_dashboard) hooks.refresh_dashboard();
    if ((page == 1 || page == 2 || page == 3 || page == 6 || page == 7) && hooks.refresh_nav_target_if_dirty) {
        hooks.refresh_nav_target_if_dirty(page);
    }
}

void ManagerApp::_recolour_sidebar(int page) {
    // nav_buttons is keyed by sidebar id while the argument is a page number, so each id is mapped
    // to its page before the comparison.
    for (const auto& [id, button] : nav_buttons) set_style_state(button, "tlActive", page_for_sidebar_id(id) == page);
    if (support_btn) set_style_state(support_btn, "tlActive", page == 10);
    if (faq_btn) set_style_state(faq_btn, "tlActive", page == 11);
    if (sidebar_profile_frame) {
        const char* bg = page == 8 ? TL_SIDEBAR_ACTIVE : TL_SIDEBAR_CARD;
        // The selector names the frame's object name, so the background does not spread to the
        // widgets inside it.
        sidebar_profile_frame->setStyleSheet(
            QStringLiteral("QFrame#sidebarProfile { background: %1; }").arg(QString::fromLatin1(bg)));
        set_style_state(sidebar_profile_frame, "tlActive", page == 8);
    }
}

void ManagerApp::_apply_language_choice() {
    const std::string code = shell_bridge::language_code_from_display(language_var.get(), language_code);
    if (code == language_code) return;
    // Copied before the save because _save_preference_now_for_app leaves the new value in the
    // record even when it throws.
    const json::object before = store_profile;
    try {
        _save_preference_now_for_app(*this, "language", json::value(code.c_str()));
    } catch (...) {
        // Not saved: the language in use comes back in memory and in both
        // boxes, so no later save of another preference writes the new one.
        store_profile = before;
        language_var.set(shell_bridge::language_display(language_code));
        return;
    }
    // The language is already saved when this question comes up. Refusing here or at the next
    // question does not undo that; only the box goes back to the language in use.
    const bool restart = askyesno(this, "Dil Değişikliği",
                                  "Dil tercihi kaydedildi. Arayüzü tamamen yenilemek için program şimdi yeniden "
                                  "başlatılacak. Devam edilsin mi?");
    // The restart drops the pending changes held in memory: they go only with the user's yes.
    if (restart && (!hooks.pending_loss_question || hooks.pending_loss_question(PendingLossReason::language_restart))) {
        request_restart_after_exit();
        _close_after_pending_question();
        QApplication::quit();
        return;
    }
    language_var.set(shell_bridge::language_display(language_code));
}

void ManagerApp::_focus_tree_item(QAbstractItemView* list, const std::string& row_id) {
    if (!list || row_id.empty() || !list->model()) return;
    QAbstractItemModel* model = list->model();
    const QString wanted = qs(row_id);
    // Only top-level rows are compared, by the id stored in column 0. The first match wins;
    // without one, selection and focus stay as they are.
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (model->data(index, ROW_ID_ROLE).toString() != wanted) continue;
        list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        list->setFocus();
        list->scrollTo(index);
        return;
    }
}

}  // namespace tessellor
