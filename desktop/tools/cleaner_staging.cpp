// The cleaner's fix: choosing the target of the selected finding and staging
// the fix for the selected affected records as pending product changes.
#include "catalog_core/cleaner/cleaner_fix.h"
#include "catalog_core/cleaner/cleaner_page_texts.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/text/normalizers.h"
#include "desktop/changes/pending_controls.h"
#include "desktop/products/category_chooser.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/tools/cleaner_centre.h"
#include "desktop/tools/cleaner_page.h"
#include "desktop/tools/cleaner_value_dialog.h"

namespace tessellor {
namespace {

// The confirmation: the count and target, and what already staged changes of
// the field become (replaced; tags: built on).
std::string confirmation_text(const CleanerFinding& finding, const CleanerFix& fix, const CleanerTarget& target) {
    std::string text = ui_text("cleaner.missing.confirm", {{"count", std::to_string(fix.plans.size())},
                                                           {"target", cleaner_target_confirmation_text(target)}});
    if (fix.restaged > 0) {
        text += "\n\n" + ui_text(finding.field == "tags" ? "cleaner.missing.confirm_builds_on"
                                                         : "cleaner.missing.confirm_replaces",
                                 {{"count", std::to_string(fix.restaged)},
                                  {"field", _cleaner_field_label(finding.field)}});
    }
    return text;
}

// The category of a fix is named as the chooser named it (the current
// taxonomy language); any other id by the taxonomy.
CategoryNamer chosen_category_namer(const CleanerTarget& target) {
    return [target](std::string_view id) {
        if (id == target.category_id && !clean_visible_text(target.display).empty()) return target.display;
        return category_path_or_id(id);
    };
}

}  // namespace

std::optional<std::string> _cleaner_choose_value_for_app(ManagerApp& app, const CleanerFinding& finding) {
    CleanerPage* page = app.cleaner_page;
    const std::string current = page ? page->cleaner_target_value : std::string();
    const DialogRequest request{DialogKind::ask_string, ui_text("cleaner.choose.title"), _cleaner_list_title(finding),
                                {}};
    std::optional<std::string> chosen = run_dialog(request, [&]() -> std::optional<std::string> {
        CleanerValueDialog dialog(&app, finding, current);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return dialog.chosen_text();
    });
    if (chosen) *chosen = clean_visible_text(*chosen);
    return chosen;
}

std::optional<TaxonomyCategory> _cleaner_choose_category_for_app(ManagerApp& app, const CleanerFinding&) {
    CleanerPage* page = app.cleaner_page;
    const bool chosen_before = page && !page->cleaner_target_category_id.empty();
    return _choose_shopify_category_for_app(app, chosen_before ? page->cleaner_target_display_var.get() : std::string());
}

void _choose_cleaner_target_for_app(ManagerApp& app) {
    CleanerPage* page = app.cleaner_page;
    const CleanerFinding* selected = _selected_cleaner_finding_for_app(app);
    if (!page || !selected || !selected->fixable) return;
    const CleanerFinding finding = *selected;  // the dialogs run the event loop
    if (finding.field == "category") {
        const std::optional<TaxonomyCategory> category = _cleaner_choose_category_for_app(app, finding);
        if (!category) return;
        page->set_target(cleaner_category_target(category->id, category->name));
    } else {
        const std::optional<std::string> value = _cleaner_choose_value_for_app(app, finding);
        if (!value || value->empty()) return;
        page->set_target(cleaner_value_target(*value));
    }
    _refresh_cleaner_affected_new_values_for_app(app);
    _refresh_cleaner_action_controls_for_app(app);
}

void _stage_cleaner_selected_for_app(ManagerApp& app) {
    CleanerPage* page = app.cleaner_page;
    const CleanerFinding* selected = _selected_cleaner_finding_for_app(app);
    if (!page || !selected || !selected->fixable) return;
    const CleanerFinding finding = *selected;  // the boxes run the event loop
    const std::vector<std::string> target_ids = cleaner_target_ids(finding, cleaner_selected_affected_ids(app));
    if (target_ids.empty()) {
        showwarning(&app, "cleaner.title", "cleaner.missing.selection_required");
        return;
    }
    const CleanerTarget target = page->target();
    if (!_cleaner_target_ready(finding, target)) {
        showwarning(&app, "cleaner.title", "cleaner.target.required");
        return;
    }
    const CleanerFix fix = cleaner_fix_plans(finding, app.cleaner_by_id, target, target_ids, app.product_pending,
                                             chosen_category_namer(target));
    if (fix.plans.empty()) {
        showinfo(&app, "cleaner.title", "cleaner.no_changes");
        return;
    }
    if (!askyesno(&app, "cleaner.title", confirmation_text(finding, fix, target))) return;
    const std::size_t staged = stage_cleaner_fix(app.product_pending, fix);
    _update_pending_controls(app, "product");
    showinfo(&app, "cleaner.prepared.title", ui_text("cleaner.prepared.message", {{"count", std::to_string(staged)}}));
}

}  // namespace tessellor
