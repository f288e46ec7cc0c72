/*
 * Decides which target a finding starts with, turns the user's choice into a target, and tells
 * whether it can be staged and how it reads. A value finding is judged by its value and a category
 * finding by its category id; the display text never makes a target ready.
 */
#include "catalog_core/cleaner/cleaner_target.h"

#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/text/normalizers.h"
#include "catalog_core/text/text_keys.h"

namespace tessellor {

CleanerTarget cleaner_initial_target(const CleanerFinding& finding) {
    CleanerTarget target;
    if (!finding.fixable) {
        target.display = ui_text("cleaner.new.manual_review");
        return target;
    }
    std::string canonical = clean_text(finding.canonical);
    // A category finding starts without a target even when it has a canonical text, since only a
    // category id makes it ready.
    if (finding.field != "category" && !canonical.empty()) {
        // The value takes its copy before the next line moves the text away.
        target.value = canonical;
        target.display = std::move(canonical);
        return target;
    }
    target.display = ui_text("cleaner.target.none");
    return target;
}

CleanerTarget cleaner_value_target(const std::string& value) { return CleanerTarget{value, {}, value}; }

CleanerTarget cleaner_category_target(const std::string& id, const std::string& name) {
    std::string display = !name.empty() ? name : !id.empty() ? id : ui_text("cleaner.target.none");
    return CleanerTarget{{}, id, std::move(display)};
}

bool _cleaner_target_ready(const CleanerFinding& finding, const CleanerTarget& target) {
    if (!finding.fixable) return false;
    if (finding.field == "category") return !target.category_id.empty();
    return !clean_visible_text(target.value).empty();
}

std::string _cleaner_new_value_for_product(const CleanerFinding& finding, const CleanerTarget& target) {
    if (!finding.fixable) return ui_text("cleaner.new.manual_review");
    if (finding.field == "category") {
        // Without an id the display may hold only a prompt, so it is ignored and the row asks for
        // a category instead.
        std::string shown = target.category_id.empty() ? std::string() : clean_text(target.display);
        return shown.empty() ? ui_text("cleaner.new.choose_category") : shown;
    }
    std::string value = clean_text(target.value);
    return value.empty() ? ui_text("cleaner.new.choose_value") : value;
}

std::string cleaner_target_confirmation_text(const CleanerTarget& target) {
    // The first text that is not blank after cleaning wins.
    for (const std::string* text : {&target.display, &target.value, &target.category_id}) {
        std::string cleaned = clean_text(*text);
        if (!cleaned.empty()) return cleaned;
    }
    return "—";
}

}  // namespace tessellor
