#pragma once
// The questions asked before pending changes are left behind or lost.
// Window thread only.

#include "desktop/shell/shell_hooks.h"

class QWidget;

namespace tessellor {

class ManagerApp;

// The leave-page question of the navigation, with the page shown and the page
// chosen (0 to 11): true when the page may be left. Pages 1 (collections),
// 2 (products), 3 (media) and 6 (cleaner, which applies product plans) ask
// yes/no while their pending map holds entries; leaving never discards anything.
bool _pending_nav_warning_for_app(ManagerApp& app, int shown_page, int chosen_page);

// Asked before the pending changes, held only in memory, would be lost: the
// window closing, the restart after a language switch, or the updater's
// hand-over to an installer. Nothing pending: true without a question.
// Otherwise a yes/no question naming the number of pending changes and the
// centres that hold them; true when the user lets them go. parent: the
// window the question opens over (the main window when nullptr).
bool _confirm_pending_changes_may_be_lost_for_app(ManagerApp& app, PendingLossReason reason,
                                                  QWidget* parent = nullptr);

}  // namespace tessellor
