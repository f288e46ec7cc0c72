#pragma once
// Registration points through which the other areas plug into the shell.
// Each is set by its owner (usually while its page is built) and is a no-op
// while unset, so the shell runs before those areas exist.

#include <functional>
#include <string>
#include <vector>

class QAbstractItemView;

namespace tessellor {

// What would drop the pending changes held only in memory.
enum class PendingLossReason { close_window, language_restart, update_handover };

struct ShellHooks {
    // Leave-page check of the pending changes: false keeps the shown page.
    std::function<bool(int shown_page, int new_page)> pending_nav_warning;
    // Asked before the window closes, the program restarts for a new language
    // or an update takes over while changes are pending: false keeps them.
    std::function<bool(PendingLossReason reason)> pending_loss_question;
    // Page 8 shown: refresh the account page.
    std::function<void()> refresh_account_ui;
    // Page 0 shown: recompute the dashboard.
    std::function<void()> refresh_dashboard;
    // Pages 1, 2, 3, 6, 7 shown: redraw when their data changed while hidden.
    std::function<void(int page)> refresh_nav_target_if_dirty;
    // After the sidebar exists: fill the profile card from the saved session.
    std::function<void()> refresh_sidebar_profile;
    // A card section was shown (key, section id); the SEO centre redraws a
    // section marked dirty here.
    std::function<void(const std::string& key, const std::string& section)> card_section_shown;
    // Start-up timers: 160 ms and 1300 ms on the window thread.
    std::function<void()> refresh_sync_status_labels;
    std::function<void()> silent_update_check;
    // The lists of the product and media centres and their full redraws,
    // used by the heading sort commands.
    std::function<QAbstractItemView*()> product_tree;
    std::function<QAbstractItemView*()> media_tree;
    std::function<void()> refresh_product_list;
    std::function<void()> refresh_media_list;
    // The ticked products of the product centre, listed or not (the
    // storefront scan of the ticked records reads them); none while unset.
    std::function<std::vector<std::string>()> selected_product_ids;
    // Opens an image in the media centre (its page is shown already): the
    // media centre registers it; false while it is not there or the image
    // is not listed.
    std::function<bool(const std::string& image_id)> open_media_record;
    // The update banner's button.
    std::function<void()> start_update_download;
    // The apply runs of the product, image and collection centres, which
    // their owners register; the main window's apply commands run them.
    std::function<void()> apply_product_pending_changes;
    std::function<void()> apply_media_pending_changes;
    std::function<void()> apply_pending_collection_changes;
};

}  // namespace tessellor
