#pragma once
// The main window's own state: preferences and language, the status line and
// activity feed, the busy window, navigation and the sidebar, the shared
// widget behaviours, and the hooks of the other areas.

#include "catalog_core/base/json_io.h"
#include "catalog_core/updater/update_manifest.h"
#include "desktop/lists/redraw_timing.h"
#include "desktop/shell/activity_row.h"
#include "desktop/shell/busy_operation.h"
#include "desktop/shell/observable.h"
#include "desktop/shell/shell_hooks.h"

#include <QPointer>

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QDialog;
class QPushButton;
class QComboBox;
class QFrame;
class QLabel;
class QStackedWidget;
class QTimer;
class QTreeWidget;
class QWidget;

namespace tessellor {

struct ShellState {
    // Timing notes of slow list redraws (redraw_timing.h).
    RedrawTimingNotes redraw_timing_notes;
    // Preferences and language.
    json::object store_profile;
    bool _preferences_changed = false;  // the record holds changes the file lacks (preferences.h)
    QTimer* _preferences_timer = nullptr;  // the quiet time before they are written
    std::string language_code;
    std::string output_dir;
    TextVar output_var;
    TextVar language_var;  // shared by the sidebar's and the settings page's language boxes
    std::optional<UpdateManifest> update_manifest;  // the newest build a check found
    bool update_check_busy = false;

    // Status line and activity feed. The row table and its counter are shared
    // with workers and live under activity_lock.
    mutable std::mutex activity_lock;
    std::int64_t activity_seq = 0;
    ActivityTable activity_rows;
    NumberVar activity_progress_var{0.0};
    TextVar activity_status_var;
    QPointer<QDialog> activity_window;
    QPointer<QTreeWidget> activity_tree;

    // Busy window.
    BusyControlPtr _busy_operation_control;
    QPointer<QDialog> _busy_progress_win;
    TextVar _busy_progress_text_var;
    NumberVar _busy_progress_pct_var{0.0};
    TextVar _busy_progress_pct_text_var;
    QPointer<QPushButton> _busy_progress_cancel_btn;
    QPointer<QPushButton> _busy_progress_pause_btn;

    // Layout.
    QWidget* sidebar = nullptr;
    QFrame* update_banner = nullptr;
    TextVar update_banner_var;
    QStackedWidget* tabs = nullptr;
    QWidget* content_area = nullptr;  // right of the sidebar; the connection strip goes first in it
    QFrame* footer = nullptr;

    // The user let the pending changes go (closing, restart or update): the
    // window closes without asking again.
    bool _pending_loss_accepted = false;

    // Sidebar and navigation.
    std::map<int, QPushButton*> nav_buttons;
    int _active_nav_target = 0;
    QPushButton* support_btn = nullptr;
    QPushButton* faq_btn = nullptr;
    QFrame* sidebar_profile_frame = nullptr;
    QLabel* sidebar_profile_dot = nullptr;
    TextVar sidebar_profile_name_var;
    TextVar sidebar_profile_detail_var;
    QLabel* sidebar_profile_name_label = nullptr;
    QLabel* sidebar_profile_detail_label = nullptr;
    std::vector<QWidget*> _sidebar_profile_widgets;
    QComboBox* sidebar_language_combo = nullptr;

    // Card-section switches by key ("seo": the SEO centre's three cards):
    // the cards by section id, the id shown, the row of cards, the body that
    // holds the section frames, and the switch itself (shows a section by id).
    std::map<std::string, std::map<std::string, QPushButton*>> _section_buttons;
    std::map<std::string, std::string> _active_section;
    std::map<std::string, QWidget*> _section_navs;
    std::map<std::string, QStackedWidget*> _section_bodies;
    std::map<std::string, std::function<void(const std::string& section_id)>> _section_switches;

    // Detailed filters of a page by prefix ("product", "media", "cleaner"):
    // _detail_filters["product"].expanded is product_filters_expanded, and so on.
    struct DetailFilters {
        bool expanded = false;
        QWidget* details = nullptr;
        QPushButton* toggle = nullptr;
    };
    std::map<std::string, DetailFilters> _detail_filters;

    // Shared widget behaviours.
    struct HeadingSort {
        std::string column;
        bool descending = false;
        bool operator==(const HeadingSort&) const = default;
    };
    // The last heading click of the product and media lists; the centres reset
    // them when the user changes a filter or sort choice.
    std::optional<HeadingSort> product_heading_sort;
    std::optional<HeadingSort> media_heading_sort;
    bool _global_tooltips_installed = false;
    std::map<std::string, QTimer*> _debounce_jobs;

    ShellHooks hooks;
};

}  // namespace tessellor
