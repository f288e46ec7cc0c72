#pragma once
// The read-back after an apply run, for any of the three kinds: only the
// records of the run's marker are read again (one detail read each), written
// into the tenant's cache and replaced in the window's lists in place; the
// footer shows the progress and the status line a note. A marker that may
// hold a create, holds no id or holds too many records for one read each
// runs the page's synchronisation (the fallback) at once, as does a failed
// read-back; a tenant that changed meanwhile ends it silently.

#include "catalog_core/refresh/targeted_read.h"
#include "catalog_core/refresh/write_markers.h"
#include "catalog_core/catalog_view/record_lists.h"
#include "desktop/store/catalog_state.h"

#include <optional>

#include <functional>
#include <string>
#include <vector>

namespace tessellor {

class ManagerApp;

struct TargetedRefresh {
    TargetedRead read;
    // Source texts with {count}, {index}/{count} or {error}.
    const char* start_text = nullptr;    // "{count} değişen ürün doğrulanıyor…"
    const char* step_text = nullptr;     // "Değişen ürün doğrulanıyor • {index}/{count}"
    const char* ready_text = nullptr;    // "Hazır • {count} ürün yerel önbellekte güncellendi"
    const char* note_text = nullptr;     // "Performans • tam ürün senkronu atlandı; …"
    const char* failure_text = nullptr;  // "Hedefli ürün yenileme başarısız; …: {error}"
    // The window's list and id map of the kind; the read-back replaces the
    // records in both (worked out on the worker from the list as it stood at
    // the start, again on the window thread when the list changed meanwhile).
    RecordList CatalogState::*list = nullptr;
    RecordMap CatalogState::*by_id = nullptr;
    // The data codes the pages are told of once the lists are replaced.
    std::vector<int> data_codes;
    // Window thread, after the lists are replaced (such as dropping cached
    // editor details of the marker's ids).
    std::function<void(ManagerApp& app, const std::vector<std::string>& ids)> after_install;
};

// Window thread.
void _start_targeted_refresh(ManagerApp& app, TargetedRefresh refresh, const WriteMarker& marker,
                             std::function<void()> fallback);

// The reload a finished apply run schedules: the marker is taken out of its
// slot and read back, or, when the slot is empty, the fallback runs.
void _run_reload_after_apply(ManagerApp& app, std::optional<WriteMarker>& slot,
                             const std::function<void(ManagerApp&, const WriteMarker&, std::function<void()>)>& start,
                             std::function<void()> fallback);

}  // namespace tessellor
