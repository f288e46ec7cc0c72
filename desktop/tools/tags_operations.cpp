// The tag operations of the tags centre (add products, new tag, rename,
// delete, merge) and its apply button. Each builds on the current tags of
// every product and stages the new tag lists in one go.
#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/tags/tag_plans.h"
#include "catalog_core/text/unicode_text.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/tools/tag_merge_dialog.h"
#include "desktop/tools/tag_picker.h"
#include "desktop/tools/tags_centre.h"
#include "desktop/tools/tags_page.h"

#include <set>

namespace tessellor {
namespace {

const char* const TITLE = "tags.center.title";

std::string count_text(std::size_t n) { return std::to_string(n); }

// Dereferences the snapshot, so call it just after tags_ready_for_staging returned true. The
// staged lists are worked out afresh on each call, because plans can change while a dialog is
// open.
StagedTags staged_now(ManagerApp& app) { return staged_tags_of(*tags_snapshot(app), app.product_pending); }

// Stages the change on the products and reports with the message key.
void stage_and_report(ManagerApp& app, std::vector<std::string> ids, TagChange change, std::string action_label,
                      std::string report_key, std::string tag = {}) {
    // The plans are worked out on a worker, so the report runs after this function has returned;
    // that is why the key and the tag are moved into the callback and not referenced. The count
    // shown is the number really staged, which only the callback knows.
    stage_tag_operation(app, std::move(ids), std::move(change), std::move(action_label),
                        [&app, report_key = std::move(report_key), tag = std::move(tag)](std::size_t staged) {
                            showinfo(&app, TITLE, ui_text(report_key, {{"count", count_text(staged)}, {"tag", tag}}));
                        });
}

// Offers the products lacking the tag in the picker and adds it to the chosen ones.
void add_tag_through_picker(ManagerApp& app, const std::string& tag) {
    // Needs a loaded snapshot: both callers check tags_ready_for_staging first. The local pointer
    // keeps this snapshot alive while the picker is open, even if a fetch replaces the page's one.
    const auto snapshot = tags_snapshot(app);
    const StagedTags staged = staged_now(app);
    const auto lacking = products_without_tag(*snapshot, staged, tag);
    if (lacking.empty()) {
        showinfo(&app, TITLE, ui_text("tags.center.all_products_have_tag", {{"tag", tag}}));
        return;
    }
    const auto chosen = product_picker(app, tag, picker_candidates(*snapshot, staged, lacking));
    // Readiness is asked again because a product run or a reset may have come while the picker was
    // open.
    if (!chosen || chosen->empty() || !tags_ready_for_staging(app)) return;
    std::vector<std::string> ids;
    // The products lacking the tag are worked out again instead of reusing the offered list. If A,
    // B and C were offered, A and C chosen, and A gained the tag meanwhile, only C goes on to
    // staging.
    for (const auto& id : products_without_tag(*tags_snapshot(app), staged_now(app), tag)) {
        if (chosen->count(id)) ids.push_back(id);
    }
    stage_and_report(app, std::move(ids), [tag](const TagList& t) { return with_tag_added(t, tag); },
                     ui_text("tags.center.action_add", {{"tag", tag}}), "tags.center.add_prepared", tag);
}

// The source and target of a rename or a merge, staged after the question.
void move_tag(ManagerApp& app, const std::string& source, const std::string& target, const std::string& title,
              const std::string& confirm_key, const std::string& action_key, bool ask_without_products) {
    // Counts carriers by their staged tags where a plan exists, so a product whose plan already
    // drops the source is not asked about. With no carriers a rename ends here silently, while a
    // merge still shows its question with the count 0.
    auto carriers = products_with_tag(*tags_snapshot(app), staged_now(app), source);
    if (carriers.empty() && !ask_without_products) return;
    const std::string question =
        ui_text(confirm_key, {{"source", source}, {"target", target}, {"count", count_text(carriers.size())}});
    if (!askyesno(&app, title, question)) return;
    // Rename and merge share one change: a merge is a rename whose target is another fetched tag.
    // The lambda holds both names by value because it runs after this function has returned.
    stage_and_report(app, std::move(carriers),
                     [source, target](const TagList& t) { return with_tag_renamed(t, source, target); },
                     ui_text(action_key, {{"source", source}, {"target", target}}), "tags.center.operation_prepared");
}

}  // namespace

void add_products_to_tag(ManagerApp& app) {
    const std::string tag = selected_tag(app);
    // The selection is tested first, since tags_ready_for_staging may show a message and start a
    // fetch, which would be pointless with no tag selected.
    if (tag.empty() || !tags_ready_for_staging(app)) return;
    add_tag_through_picker(app, tag);
}

void create_new_tag(ManagerApp& app) {
    if (!tags_ready_for_staging(app)) return;
    const auto typed = askstring(&app, "tags.center.new_tag", "tags.center.new_tag_prompt");
    if (!typed) return;
    // A name of spaces only counts as a cancel. No tag is stored by itself: the new one exists
    // once products carry it, so the flow ends in the same picker as adding products.
    std::string tag = text::trim_space(*typed);
    if (tag.empty()) return;
    // Looks the typed name up by key among the fetched tags. On a match the spelling already in
    // use replaces the typed one, so the store does not get two spellings of one tag; answering no
    // stops the operation.
    if (const TagEntry* same = tags_snapshot(app)->index.find_same_key(tag)) {
        if (!askyesno(&app, TITLE, ui_text("tags.center.new_tag_exists", {{"tag", same->tag}}))) return;
        tag = same->tag;
    }
    add_tag_through_picker(app, tag);
}

void rename_tag(ManagerApp& app) {
    const std::string source = selected_tag(app);
    if (source.empty() || !tags_ready_for_staging(app)) return;
    const auto typed =
        askstring(&app, "tags.center.rename", ui_text("tags.center.rename_prompt", {{"tag", source}}), source);
    if (!typed) return;
    const std::string target = text::trim_space(*typed);
    // Only an identical spelling is dropped here. Changing "summer" to "Summer" differs as a
    // string and goes on as a rename.
    if (target.empty() || target == source) return;
    move_tag(app, source, target, "tags.center.rename", "tags.center.rename_confirm", "tags.center.action_rename",
             false);
}

void delete_tag(ManagerApp& app) {
    const std::string tag = selected_tag(app);
    if (tag.empty() || !tags_ready_for_staging(app)) return;
    // Works from staged tags too, so the count in the question includes products that get the tag
    // only through a pending plan.
    auto carriers = products_with_tag(*tags_snapshot(app), staged_now(app), tag);
    if (carriers.empty()) return;
    if (!askyesno(&app, "tags.center.delete",
                  ui_text("tags.center.delete_confirm", {{"tag", tag}, {"count", count_text(carriers.size())}}))) {
        return;
    }
    stage_and_report(app, std::move(carriers), [tag](const TagList& t) { return without_tag(t, tag); },
                     ui_text("tags.center.action_delete", {{"tag", tag}}), "tags.center.operation_prepared");
}

void merge_tag(ManagerApp& app) {
    const std::string source = selected_tag(app);
    if (source.empty() || !tags_ready_for_staging(app)) return;
    const auto snapshot = tags_snapshot(app);
    std::vector<std::string> targets;
    // The index's sorted list holds positions in entries, so walking it gives the targets in
    // display order. With "new", "sale" and "summer" and the source "sale", the dialog offers
    // "new" and "summer".
    for (const std::size_t at : snapshot->index.sorted) {
        const std::string& tag = snapshot->index.entries[at].tag;
        if (tag != source) targets.push_back(tag);
    }
    if (targets.empty()) {
        showinfo(&app, TITLE, "tags.center.merge_no_target");
        return;
    }
    const auto target = choose_merge_target(app, source, targets);
    // Asked again because the data may have changed while the target was being chosen; move_tag
    // reads the snapshot without a check of its own.
    if (!target || !tags_ready_for_staging(app)) return;
    move_tag(app, source, *target, "tags.center.merge", "tags.center.merge_confirm", "tags.center.action_merge", true);
}

void apply_tags_pending(ManagerApp& app) {
    TagsPage* page = app.tags_page;
    // Must come before the test below: it drops ids whose plans were written or discarded, so a
    // stale staged set cannot start a run.
    follow_tags_pending(app);
    if (!page || page->staged_ids.empty()) return;
    std::size_t others = 0;
    // The run started below writes the whole product pending set, not just this page's part. With
    // 5 pending products of which 2 were staged here, others is 3 and the user must agree to
    // writing those as well.
    for (const auto& member : app.product_pending) {
        if (!page->staged_ids.count(std::string(member.key()))) ++others;
    }
    if (others > 0 &&
        !askyesno(&app, "tags.center.pending_title",
                  ui_text("tags.center.pending_other", {{"count", count_text(others)}}))) {
        return;
    }
    app.apply_product_pending_changes();
}

}  // namespace tessellor
