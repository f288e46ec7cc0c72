#pragma once
// The main window's state of the media centre. ManagerApp inherits it,
// so its fields read as app.<field>. The owner of this area declares the
// fields here, with their initial values as member initialisers (translated
// initial texts may call ui_text: the interface language is active by then).
// The ticks live in the page's list model, the filters and order in its
// proxy; the stored images and their pending plans stay on the window.

#include "catalog_core/base/json_io.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/media/thumbnail_fetch.h"
#include "catalog_core/refresh/write_markers.h"
#include "desktop/media/thumbnail_cache.h"
#include "desktop/shell/observable.h"

#include <QWidget>
#include <QPointer>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace tessellor {

class MediaCenterPage;

struct MediaState {
    // The plans and reviewed rows of the last image workbook load.
    json::array media_excel_plan;
    json::array media_excel_review;
    // The open workbook preview, if any.
    QPointer<QWidget> media_excel_preview;
    // The Media Center's synchronisation (load_media): the fallback of the
    // read-back 150 ms after an image apply run that was not cancelled or
    // that wrote something; set by the page that owns it.
    std::function<void()> load_media_after_apply;

    // The Media Center page; nullptr until it is built.
    MediaCenterPage* media_page = nullptr;
    // Banner metrics: TOPLAM GÖRSEL, ALT EKSİK, KÖTÜ DOSYA ADI, SEO <40.
    std::array<TextVar, 4> media_stats_vars{TextVar{"0"}, TextVar{"0"}, TextVar{"0"}, TextVar{"0"}};
    // Search text and the two choices, as shown (translated).
    TextVar media_search_var;
    TextVar media_filter_var{"Tümü"};
    TextVar media_score_filter_var{"Tümü"};
    // List counter and tick counter.
    TextVar media_visible_var{ui_text("Gösterilen:") + " 0"};
    TextVar media_selection_var{ui_text("Seçili:") + " 0"};
    // The editor's texts.
    TextVar media_editor_product_var{"—"};
    TextVar media_editor_status_var{"—"};
    TextVar media_editor_size_var{"—"};
    TextVar media_preview_status_var{ui_text("media.preview.select")};

    // Thumbnails: the number of the newest request (a result of an older
    // one is dropped), its number as workers read it, and the pictures
    // shown so far.
    std::int64_t _media_thumbnail_request_id = 0;
    std::shared_ptr<std::atomic<std::int64_t>> media_thumbnail_current =
        std::make_shared<std::atomic<std::int64_t>>(0);
    ThumbnailCache _media_thumbnail_cache;
    // The download limits (tests trust their own image server through ca_file).
    ThumbnailFetchLimits media_thumbnail_limits;

    // The image workbook commands, plugged in by the workbook pages; a
    // command not plugged in leaves its button disabled.
    std::function<void()> export_media_excel;
    std::function<void()> export_media_suggested_excel;
    std::function<void()> load_media_excel_changes;

    // What the last image apply call was about to write; the reload that a
    // finished run schedules takes it out and reads those images back.
    std::optional<WriteMarker> _tl_perf_media_marker;
};

}  // namespace tessellor
