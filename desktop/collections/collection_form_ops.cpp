// Opening a collection in the editor, staging its form, the preview, the
// editor's refresh, and discarding every pending collection change.
#include "catalog_core/base/json_access.h"
#include "catalog_core/collections/collection_entries.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/pending/pending_map.h"
#include "desktop/collections/collection_editor.h"
#include "desktop/collections/collections_centre.h"
#include "desktop/collections/collections_page.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/page_scaffolding.h"
#include "desktop/store/tenant_guards.h"

namespace tessellor {
namespace {

// Null covers both a page that is not there and a page without an editor, so callers need only one
// check before they touch the form.
CollectionEditor* editor_of(ManagerApp& app) {
    CollectionsPage* page = app.collections_page;
    return page ? page->editor : nullptr;
}

const json::object* staged_entry(const ManagerApp& app, const std::string& id) {
    return find_pending_plan(app.collection_pending, id);
}

// Null means either that no entry is staged or that the entry holds no object under "payload".
// staging_changes_the_map treats both as nothing to compare with.
const json::object* staged_payload(const ManagerApp& app, const std::string& id) {
    const json::object* entry = staged_entry(app, id);
    if (!entry) return nullptr;
    const auto* payload = json::find(*entry, "payload");
    return payload ? payload->if_object() : nullptr;
}

// The map changes the form would make: a new or replaced entry, or the
// removal of a staged one.
bool staging_changes_the_map(const ManagerApp& app, const std::string& id, const CollectionFormChanges& changes) {
    const json::object* payload = staged_payload(app, id);
    // An empty diff still changes the map while an entry is staged, because staging it takes that
    // entry out.
    if (changes.empty()) return staged_entry(app, id) != nullptr;
    return !payload || *payload != changes.payload;
}

}  // namespace

// Fills the editor from the stored record or, when an entry is staged, from the entry's draft,
// while the entry's "before" becomes the base for comparison. Later diffs then run against the
// values from before the edit, so a reopened collection still yields its whole change and not only
// what was typed since.
void load_collection_into_form(ManagerApp& app, const json::object& stored) {
    CollectionEditor* editor = editor_of(app);
    if (!editor) return;
    const std::string id = json::get_string(stored, "id");
    const json::object* entry = staged_entry(app, id);
    const json::object* shown = &stored;
    json::object base = stored;
    bool rules_dirty = false;
    bool image_apply = false;
    if (entry) {
        if (const auto* draft = json::find(*entry, "draft"); draft && draft->is_object()) shown = &draft->get_object();
        if (const auto* before = json::find(*entry, "before"); before && before->is_object()) base = before->get_object();
        const json::object& payload = json::get_object(*entry, "payload");
        // A payload that carries ruleSet or image raises the flag by itself, so an entry without
        // the stored flag still opens with that part marked.
        rules_dirty = json::get_bool(*entry, "rules_dirty") || json::find(payload, "ruleSet");
        image_apply = json::get_bool(*entry, "image_apply") || json::find(payload, "image");
    }
    // Copied before app.original_current is reassigned, so the values hold whatever shown points
    // into.
    const json::object shown_copy = *shown;
    app.current_collection_id = id;
    app.original_current = std::move(base);
    editor->fill(shown_copy, rules_dirty, image_apply);
}

// Hands over the base record, the values as first loaded, the values now and the staged payload.
// With no open collection the result is empty, which callers read as no change. Exceptions pass
// through, and _stage_current_collection_changes turns them into a refusal.
CollectionFormChanges current_payload_and_diff(ManagerApp& app) {
    CollectionEditor* editor = editor_of(app);
    if (!editor || !app.original_current || !app.current_collection_id) return {};
    CollectionFormState form;
    form.base = *app.original_current;
    form.loaded = editor->loaded_values();
    form.now = editor->values();
    form.rules_touched = editor->rules_touched();
    form.rules_dirty = editor->rules_dirty();
    return collection_form_changes(form, staged_payload(app, *app.current_collection_id));
}

// True means the caller may move on, which includes having no open form or one still loading.
// False means the diff or the entry could not be built, or no shop is authenticated;
// on_collection_select then keeps the open collection. silent only suppresses the boxes, not the
// result.
bool _stage_current_collection_changes(ManagerApp& app, bool silent) {
    CollectionEditor* editor = editor_of(app);
    if (!editor || editor->loading() || !app.original_current || !app.current_collection_id) return true;
    const std::string id = *app.current_collection_id;
    CollectionFormChanges changes;
    try {
        changes = current_payload_and_diff(app);
    } catch (const std::exception& e) {
        if (!silent) showerror(&app, "Değişiklik hazırlanamadı", e.what());
        return false;
    }
    // Checked ahead of the shop, so leaving an untouched form never asks for a verified shop.
    if (!staging_changes_the_map(app, id, changes)) {
        editor->mark_staged();
        return true;
    }
    if (_authenticated_shop_for_app(app).empty()) {
        if (!silent) _require_verified_shop_for_change(app, app.collections_page);
        return false;
    }
    std::optional<PendingCollectionEntry> entry;
    try {
        entry = screen_collection_entry(*app.original_current, changes, editor->values().title, editor->rules_dirty(),
                                        editor->values().image_apply);
    } catch (const std::exception& e) {
        if (!silent) showerror(&app, "Değişiklik hazırlanamadı", e.what());
        return false;
    }
    // The map is first touched here, after both steps that may throw, so a refusal above leaves
    // the earlier entry as it was. The interface update comes last because it reads the map.
    stage_screen_collection_entry(app.collection_pending, id, std::move(entry));
    editor->mark_staged();
    _update_pending_collection_ui(app, id);
    return true;
}

void stage_current_collection(ManagerApp& app) {
    if (!app.current_collection_id || !app.original_current) return;
    if (!_stage_current_collection_changes(app, false)) return;
    // Looked up after staging, since a form put back to its original values removes its entry and
    // needs the other message.
    const bool staged = staged_entry(app, *app.current_collection_id) != nullptr;
    showinfo(&app, "Hazır",
             staged ? "Bu koleksiyondaki değişiklikler hazırlandı. Üstteki 'Değişiklikleri Shopify'a Uygula' "
                      "butonuyla gönderebilirsin."
                    : "Bu koleksiyonda değişiklik yok.");
}

void preview_changes(ManagerApp& app) {
    const CollectionFormChanges changes = current_payload_and_diff(app);
    if (changes.empty()) {
        showinfo(&app, "Önizleme", "Değişiklik yok.");
        return;
    }
    showinfo(&app, "Değişiklik önizlemesi", collection_preview_text(changes));
}

void reload_current_collection(ManagerApp& app) {
    if (app.current_collection_id) load_collections(app);
}

// The id and base go first, so a staging or diff attempt made while the form is being cleared
// returns early.
void close_collection_form(ManagerApp& app) {
    app.current_collection_id.reset();
    app.original_current.reset();
    if (CollectionEditor* editor = editor_of(app)) editor->clear_form();
}

void discard_collection_changes(ManagerApp& app) {
    if (app.collection_pending.empty()) {
        showinfo(&app, "Koleksiyonlar", "Vazgeçilecek bekleyen değişiklik yok.");
        return;
    }
    const std::string question = ui_text("runtime.discard_collections_confirm",
                                         {{"count", std::to_string(app.collection_pending.size())}});
    if (!askyesno(&app, "Değişikliklerden vazgeç", question)) return;
    // Emptied before the form is filled again; otherwise load_collection_into_form would find the
    // staged entry and bring its draft back.
    app.collection_pending = {};
    app.excel_plan = {};
    if (app.current_collection_id) {
        const auto stored = app.collection_by_id.find(*app.current_collection_id);
        if (stored != app.collection_by_id.end() && stored->second) load_collection_into_form(app, *stored->second);
        else close_collection_form(app);
    }
    refresh_collection_list(app);
    // No id is passed, because the list refresh just before has already rebuilt every row.
    _update_pending_collection_ui(app);
}

void show_collection_help(ManagerApp& app) { _show_page_help_for_app(app, "collection"); }

}  // namespace tessellor
