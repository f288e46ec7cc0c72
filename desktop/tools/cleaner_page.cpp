/*
 * Gathers the page's three target fields into one CleanerTarget and spreads one back over them, so
 * a chosen target is replaced whole.
 */
#include "desktop/tools/cleaner_page.h"

namespace tessellor {

CleanerPage::CleanerPage(QWidget* parent) : QWidget(parent) { setObjectName("cleanerPage"); }

CleanerTarget CleanerPage::target() const {
    return CleanerTarget{cleaner_target_value, cleaner_target_category_id, cleaner_target_display_var.get()};
}

void CleanerPage::set_target(const CleanerTarget& target) {
    cleaner_target_value = target.value;
    cleaner_target_category_id = target.category_id;
    // Set last, so whatever follows this text already finds the matching value and category id.
    cleaner_target_display_var.set(target.display);
}

}  // namespace tessellor
