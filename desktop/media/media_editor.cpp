// The Media Center's image editor: filling it from the selected image, its
// plan against the stored image, the preview, staging, discarding and
// opening the image.
#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/media/media_editor_plan.h"
#include "catalog_core/media/media_fields.h"
#include "catalog_core/pending/pending_map.h"
#include "catalog_core/pending/record_overlay.h"
#include "catalog_core/scores/media_filename_analysis.h"
#include "catalog_core/scores/score_memo.h"
#include "catalog_core/store/shopify_error.h"
#include "desktop/changes/pending_controls.h"
#include "desktop/changes/pending_model.h"
#include "desktop/lists/selection_keeper.h"
#include "desktop/media/media_center_page.h"
#include "desktop/media/media_centre.h"
#include "desktop/media/media_editor_fill.h"
#include "desktop/media/media_plan_preview.h"
#include "desktop/media/thumbnail_view.h"
#include "desktop/seo/score_header.h"
#include "desktop/shell/external_links.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/qt_text.h"
#include "desktop/store/tenant_guards.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace tessellor {

namespace {

// The stored image of the selected row; nullptr without one.
RecordPtr selected_stored(const ManagerApp& app) {
    // Three things can be absent: the page before it is built, a selection, and the stored record
    // of an id that is still selected. Each gives nullptr, so callers need one check.
    const MediaCenterPage* page = app.media_page;
    if (!page) return nullptr;
    const std::string& id = page->selection->selected_id();
    if (id.empty()) return nullptr;
    const auto found = app.media_by_id.find(id);
    return found == app.media_by_id.end() ? nullptr : found->second;
}

std::string dash_if_empty(std::string text) { return text.empty() ? "—" : text; }

void show_facts(ManagerApp& app, const MediaIndexItem& image) {
    app.media_editor_product_var.set(dash_if_empty(media_joined_titles(image)));
    app.media_editor_status_var.set(dash_if_empty(ui_text(media_file_status(image))));
    app.media_editor_size_var.set(media_size_text(image));
}

void show_fields(MediaCenterPage& page, const MediaIndexItem& image) {
    // The texts are remembered as they go into the fields, because fields_typed_in takes a later
    // difference from them as typed input.
    page.editor_filled_name = media_file_name_of(image);
    page.editor_filled_alt = json::get_string(image, "alt");
    page.filename_entry->setText(qs(page.editor_filled_name));
    page.alt_text->setPlainText(qs(page.editor_filled_alt));
}

// The score of the image as the list shows it: with the list's context of
// its last build, so selecting an image reads the memo instead of passing
// over every image.
void show_score(ManagerApp& app, const MediaIndexItem& image) {
    // Null until a build of the list has been installed, and passed on as it is. The page itself
    // is not checked here; callers have to do that first.
    const MediaSeoContext* context = app.media_page->score_context.get();
    std::string title = media_joined_titles(image);
    // An image without product titles is headed by its file name, and by a dash when that is empty
    // too.
    if (title.empty()) title = media_file_name_of(image);
    _render_seo_score_panel(app, "media", dash_if_empty(title), *cached_media_score(image, nullptr, context));
}

// Only the present texts count: input that was typed and then put back to the filled text is no
// longer seen as typed.
bool fields_typed_in(const MediaCenterPage& page) {
    return ss(page.filename_entry->text()) != page.editor_filled_name ||
           ss(page.alt_text->toPlainText()) != page.editor_filled_alt;
}

}  // namespace

// Lays the pending plan over the stored image before filling the editor, so a staged name or ALT
// text shows again when its image is selected. The fields are overwritten without a question,
// whatever was typed in them.
void on_media_select(ManagerApp& app) {
    MediaCenterPage* page = app.media_page;
    const RecordPtr stored = selected_stored(app);
    if (!page || !stored) return;
    const RecordPtr effective = _media_with_pending(stored, app.media_pending);
    page->editor_image_id = json::get_string(*stored, "id");
    show_facts(app, *effective);
    show_fields(*page, *effective);
    _load_selected_media_thumbnail_for_app(app, page->editor_image_id, media_image_url(*effective));
    show_score(app, *effective);
    page->save_current_media_btn->setEnabled(true);
}

void reload_media_editor(ManagerApp& app) { on_media_select(app); }

// Redraws the editor for the image it already shows and does nothing when the selection is another
// one. Facts and score follow the record each time, but the fields only while they hold what was
// filled in. With "a.jpg" filled and "b.jpg" typed, the field keeps "b.jpg", and the remembered
// text stays "a.jpg", so the next call still sees the input.
void _media_editor_follow_record_for_app(ManagerApp& app) {
    MediaCenterPage* page = app.media_page;
    const RecordPtr stored = selected_stored(app);
    if (!page || !stored || json::get_string(*stored, "id") != page->editor_image_id) return;
    const RecordPtr effective = _media_with_pending(stored, app.media_pending);
    show_facts(app, *effective);
    if (!fields_typed_in(*page)) show_fields(*page, *effective);
    show_score(app, *effective);
}

void _clear_media_editor_for_app(ManagerApp& app) {
    MediaCenterPage* page = app.media_page;
    if (!page) return;
    // The request number moves on and is published in media_thumbnail_current, so a thumbnail
    // still loading carries an older number than the current one.
    ++app._media_thumbnail_request_id;
    app.media_thumbnail_current->store(app._media_thumbnail_request_id);
    page->editor_image_id.clear();
    // Emptied together with the fields, so that the cleared editor does not count as typed in.
    page->editor_filled_name.clear();
    page->editor_filled_alt.clear();
    page->filename_entry->clear();
    page->alt_text->clear();
    app.media_editor_product_var.set("—");
    app.media_editor_status_var.set("—");
    app.media_editor_size_var.set("—");
    page->preview->clear_picture();
    app.media_preview_status_var.set(ui_text("media.preview.select"));
    page->save_current_media_btn->setEnabled(false);
}

// Throws when nothing is selected and, with another text, when the selected id has no stored
// image; an empty result means there is no change.
std::optional<PendingPlan> _current_media_editor_plan(ManagerApp& app) {
    MediaCenterPage* page = app.media_page;
    if (!page || page->selection->selected_id().empty()) throw ShopifyError(ui_text("Önce bir görsel seçin."));
    const RecordPtr stored = selected_stored(app);
    if (!stored) throw ShopifyError(ui_text("Seçili görsel bulunamadı."));
    // Compared with the stored image, not with the pending one. With "a.jpg" stored and "b.jpg"
    // staged, "b.jpg" in the field still gives a plan, while going back to "a.jpg" with the stored
    // ALT text gives none, which stage_current_media uses to withdraw the change.
    return media_editor_plan(*stored, ss(page->filename_entry->text()), ss(page->alt_text->toPlainText()));
}

// Uses the same plan that staging would record, but leaves media_pending as it is.
void preview_current_media_changes(ManagerApp& app) {
    std::optional<PendingPlan> plan;
    try {
        plan = _current_media_editor_plan(app);
    } catch (const ShopifyError& e) {
        showerror(&app, "Görsel", e.what());
        return;
    }
    if (!plan) {
        showinfo(&app, "Görsel", "Seçili görselde değişiklik yok.");
        return;
    }
    open_media_plan_preview(&app, *plan);
}

void stage_current_media(ManagerApp& app) {
    // Asked before the plan is made, so without a verified shop the pending set is neither added
    // to nor reduced.
    if (!_require_verified_shop_for_change(app, &app)) return;
    std::optional<PendingPlan> plan;
    try {
        plan = _current_media_editor_plan(app);
    } catch (const ShopifyError& e) {
        showerror(&app, "Görsel", e.what());
        return;
    }
    if (!plan) {
        // The page and a selection are certain here, since _current_media_editor_plan throws
        // without them.
        const std::string id = app.media_page->selection->selected_id();
        // The controls and the list are refreshed only when an entry was really removed; the
        // message is shown either way.
        if (remove_pending_entry(app.media_pending, id) > 0) {
            _update_pending_controls(app, "media");
            refresh_media_list(app);
        }
        showinfo(&app, "Görsel", "Seçili görselde bekleyen değişiklik yok.");
        return;
    }
    _stage_replaced_plan_for_app(app, "media", std::move(*plan));
    refresh_media_list(app);
}

void discard_media_changes(ManagerApp& app) {
    if (app.media_pending.empty()) return;
    if (!askyesno(&app, "Değişikliklerden Vazgeç",
                  ui_text("runtime.discard_images_confirm", {{"count", std::to_string(app.media_pending.size())}}))) {
        return;
    }
    app.media_pending = {};
    // The workbook plan and its review are dropped along with the pending changes.
    app.media_excel_plan = {};
    app.media_excel_review = {};
    _update_pending_controls(app, "media");
    refresh_media_list(app);
    // Need not wait for the list's rebuild: the editor reads media_by_id and the emptied
    // media_pending directly, so the fields return to the stored values.
    reload_media_editor(app);
}

// Uses the stored image without its pending change; with no selection or no address the command
// ends without a message.
void open_selected_media(ManagerApp& app) {
    const RecordPtr stored = selected_stored(app);
    if (!stored) return;
    const std::string url = media_image_url(*stored);
    if (!url.empty()) _open_external_link_for_app(url, &app);
}

}  // namespace tessellor
