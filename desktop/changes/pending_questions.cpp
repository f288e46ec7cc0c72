/*
 * Puts a yes/no question to the user when staged entries are at stake and returns the answer. Both
 * functions count first and return true without a dialog when the count is 0. The leave-page
 * question looks at the one map its page table names, while the loss question adds up all three
 * and lists the centres. Neither changes a map.
 */
#include "desktop/changes/pending_questions.h"

#include "catalog_core/i18n/ui_text.h"
#include "desktop/changes/pending_model.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"

#include <string>
#include <vector>

namespace tessellor {
namespace {

// The centres that hold pending changes, in page order: prefix and name.
struct Centre {
    const char* prefix;
    const char* name;
};
// Each prefix must be one that _pending_map_for_app knows, because its result is dereferenced
// without a null test.
constexpr Centre CENTRES[] = {{"collection", "Koleksiyonlar"}, {"product", "Ürünler"}, {"media", "Görseller"}};

// The page's pending prefix and its name in the leave-page question.
struct LeavePage {
    int page;
    const char* prefix;
    const char* name;
};
// Page 6 shares the product map with page 2, so moving between these two also asks while product
// plans are staged. The names are source texts, translated when the question is built.
constexpr LeavePage LEAVE_PAGES[] = {
    {1, "collection", "Koleksiyonlar"}, {2, "product", "Ürünler"}, {3, "media", "Görseller"}, {6, "product", "cleaner.title"}};

// The return after the switch serves a value outside the listed cases, which gets the text for
// closing the window.
const char* loss_message_key(PendingLossReason reason) {
    switch (reason) {
        case PendingLossReason::close_window: return "pending.lose.close";
        case PendingLossReason::language_restart: return "pending.lose.restart";
        case PendingLossReason::update_handover: return "pending.lose.update";
    }
    return "pending.lose.close";
}

// "Ürünler (2), Görseller (1)": the centres that hold entries with their counts.
std::string centres_with_counts(const ManagerApp& app) {
    std::string out;
    for (const auto& centre : CENTRES) {
        const std::size_t count = _pending_map_for_app(app, centre.prefix)->size();
        if (count == 0) continue;
        // Testing out instead of the loop position keeps a skipped first centre from leaving a
        // comma at the front.
        if (!out.empty()) out += ", ";
        out += ui_text(centre.name) + " (" + std::to_string(count) + ")";
    }
    return out;
}

}  // namespace

bool _pending_nav_warning_for_app(ManagerApp& app, int shown_page, int chosen_page) {
    if (shown_page == chosen_page) return true;
    for (const auto& leave : LEAVE_PAGES) {
        // With page 3 shown, page 5 chosen and two image plans staged, the question names 2 and
        // "Görseller"; a page without a row falls through to true.
        if (leave.page != shown_page) continue;
        const std::size_t count = _pending_map_for_app(app, leave.prefix)->size();
        if (count == 0) return true;
        return askyesno(&app, "pending.leave.title",
                        ui_text("pending.leave.message",
                                {{"count", std::to_string(count)}, {"center", ui_text(leave.name)}}));
    }
    return true;
}

bool _confirm_pending_changes_may_be_lost_for_app(ManagerApp& app, PendingLossReason reason, QWidget* parent) {
    const std::size_t count = _pending_entry_count_for_app(app);
    if (count == 0) return true;
    const std::string message =
        ui_text(loss_message_key(reason), {{"count", std::to_string(count)}, {"centers", centres_with_counts(app)}});
    return askyesno(parent ? parent : &app, "pending.lose.title", message);
}

}  // namespace tessellor
