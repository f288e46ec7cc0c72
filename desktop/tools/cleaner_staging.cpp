// The cleaner's fix: choosing the target of the selected finding and staging
// the fix for the selected affected records as pending product changes.
#include "catalog_core/account/auth_generation.h"
#include "catalog_core/cleaner/cleaner_fix.h"
#include "catalog_core/cleaner/cleaner_page_texts.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/text/normalizers.h"
#include "desktop/changes/pending_controls.h"
#include "desktop/products/category_chooser.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/threading.h"
#include "desktop/tools/cleaner_centre.h"
#include "desktop/tools/cleaner_page.h"
#include "desktop/tools/cleaner_value_dialog.h"

#include <exception>
#include <memory>

namespace tessellor {
namespace {

// The confirmation: the count and target, and what already staged changes of
// the field become (replaced; tags: built on).
std::string confirmation_text(const CleanerFinding& finding, std::size_t count, std::size_t restaged,
                              const CleanerTarget& target) {
    std::string text = ui_text("cleaner.missing.confirm", {{"count", std::to_string(count)},
                                                           {"target", cleaner_target_confirmation_text(target)}});
    if (restaged > 0) {
        text += "\n\n" + ui_text(finding.field == "tags" ? "cleaner.missing.confirm_builds_on"
                                                         : "cleaner.missing.confirm_replaces",
                                 {{"count", std::to_string(restaged)},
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

// What the stage button asked for.
struct FixRequest {
    CleanerFinding finding;
    CleanerTarget target;
    std::vector<std::string> target_ids;
};

// The fix worked out: the staged plans with it merged in, and its counts.
struct WorkedFix {
    PendingMap staged;
    std::size_t plans = 0;
    std::size_t restaged = 0;
};

void start_fix(ManagerApp& app, FixRequest request);

void set_staging(ManagerApp& app, bool running) {
    if (CleanerPage* page = app.cleaner_page) {
        page->staging_running = running;
        page->analysis_note_var.set(running ? ui_text("cleaner.staging") : std::string());
    }
    _refresh_cleaner_action_controls_for_app(app);
}

// The fix worked out on the worker, on the window thread: it is staged after
// the confirmation while the store, the cleaner's records and the staged plans
// are the ones it was judged against; otherwise it is worked out again.
void fix_ready(ManagerApp& app, const TenantContext& context, const RecordList& products, const PendingMap& judged,
               FixRequest& request, WorkedFix& worked) {
    set_staging(app, false);
    if (!_tenant_context_is_current_for_app(app, context)) return;
    if (products != app.cleaner_products || judged != app.product_pending) {
        start_fix(app, std::move(request));
        return;
    }
    if (worked.plans == 0) {
        showinfo(&app, "cleaner.title", "cleaner.no_changes");
        return;
    }
    if (!askyesno(&app, "cleaner.title",
                  confirmation_text(request.finding, worked.plans, worked.restaged, request.target))) {
        return;
    }
    // Nothing was staged meanwhile: the box is modal and the plans were the judged ones.
    app.product_pending = std::move(worked.staged);
    _update_pending_controls(app, "product");
    showinfo(&app, "cleaner.prepared.title",
             ui_text("cleaner.prepared.message", {{"count", std::to_string(worked.plans)}}));
}

// Works out the fix on a worker: the updates are judged against every
// product with its staged plan laid over, and merged into a copy of the
// staged plans, which for a large finding is a pass over much of the catalog.
void start_fix(ManagerApp& app, FixRequest request) {
    set_staging(app, true);
    auto shared = std::make_shared<FixRequest>(std::move(request));
    run_worker([&app, context = _tenant_context_for_app(app), products = app.cleaner_products,
                pending = app.product_pending, shared] {
        try {
            const RecordMap by_id = index_records_by_id(products);
            CleanerFix fix = cleaner_fix_plans(shared->finding, by_id, shared->target, shared->target_ids, pending,
                                               chosen_category_namer(shared->target));
            auto worked = std::make_shared<WorkedFix>(WorkedFix{pending, fix.plans.size(), fix.restaged});
            stage_cleaner_fix(worked->staged, std::move(fix));
            post_to_window(app, [&app, context, products, pending, shared, worked] {
                fix_ready(app, context, products, pending, *shared, *worked);
            });
        } catch (const std::exception& error) {
            post_to_window(app, [&app, message = std::string(error.what())] {
                set_staging(app, false);
                showerror(&app, "cleaner.title", message);
            });
        }
    });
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
    if (!page || !selected || !selected->fixable || page->staging_running) return;
    FixRequest request{*selected, page->target(), cleaner_target_ids(*selected, cleaner_selected_affected_ids(app))};
    if (request.target_ids.empty()) {
        showwarning(&app, "cleaner.title", "cleaner.missing.selection_required");
        return;
    }
    if (!_cleaner_target_ready(request.finding, request.target)) {
        showwarning(&app, "cleaner.title", "cleaner.target.required");
        return;
    }
    start_fix(app, std::move(request));
}

bool cleaner_staging_running(const ManagerApp& app) {
    const CleanerPage* page = app.cleaner_page;
    return page && page->staging_running;
}

}  // namespace tessellor
