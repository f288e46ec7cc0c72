#pragma once
// The program's one main window and, at the same time, its one shared state
// object. Each area declares its state in a struct of its own folder, which
// ManagerApp inherits; feature code takes the window as its first argument.

#include "desktop/changes/pending_state.h"
#include "desktop/collections/collections_state.h"
#include "desktop/media/media_state.h"
#include "desktop/products/editor/product_editor_state.h"
#include "desktop/products/products_state.h"
#include "desktop/seo/seo_state.h"
#include "desktop/shell/pages_state.h"
#include "desktop/shell/shell_state.h"
#include "desktop/shell/startup_state.h"
#include "desktop/store/store_state.h"
#include "desktop/tools/tools_state.h"
#include "catalog_core/ui/performance_runtime.h"

#include <QMainWindow>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class QAbstractItemView;
class QCloseEvent;
class QVBoxLayout;

namespace tessellor {

// A metric chip of a page banner: label phrase, value variable, stripe colour.
struct BannerMetric {
    std::string label;
    TextVar* value = nullptr;
    std::string color;
};

// A card of a card-section switch: id, title phrase, subtitle phrase.
struct CardSection {
    std::string id;
    std::string title;
    std::string subtitle;
};

// StartupState comes first so that the reset, the preferences and the
// language are settled before the native window (QMainWindow) exists, and
// before the area states set their (possibly translated) initial values.
class ManagerApp : public StartupState,
                   public QMainWindow,
                   public perf::ApplyCommandWindow,
                   public ShellState,
                   public StoreState,
                   public PendingState,
                   public CollectionsState,
                   public ProductsState,
                   public ProductEditorState,
                   public MediaState,
                   public SeoState,
                   public ToolsState,
                   public PagesState {
public:
    ManagerApp();
    ~ManagerApp() override;
    ManagerApp(const ManagerApp&) = delete;
    ManagerApp& operator=(const ManagerApp&) = delete;

    // The apply commands (the run-time layer recognises the window by them):
    // each runs its centre's registered apply run; nothing while none is.
    void apply_product_pending_changes() override;
    void apply_media_pending_changes() override;
    void apply_pending_collection_changes() override;

    // Status line and activity feed; all callable from any thread.
    void log(const std::string& message);
    std::string activity_add(const std::string& task, const std::string& detail = {},
                             const std::string& status = "BEKLİYOR", const std::string& progress = {});
    void activity_update(const std::string& row_id, std::optional<std::string> status = std::nullopt,
                         std::optional<std::string> detail = std::nullopt,
                         std::optional<std::string> progress = std::nullopt);
    // Mirrors into the busy window of control when given (else whichever is open).
    void set_activity_progress(double value, const std::string& status, const BusyControlPtr& control = nullptr);
    void clear_activity();
    // The status line back to "Hazır" with an empty progress bar (the rows stay).
    void reset_status_line();
    void _show_activity_window();

    // Sidebar, navigation and page scaffolding (window thread).
    void _build_page_banner(QWidget* parent, const std::string& title, const std::string& subtitle,
                            const std::vector<BannerMetric>& metrics = {}, std::function<void()> help_command = {});
    // The same with the page's mode word, kept on the card as its "bannerMode"
    // property; every mode draws the same card.
    void _build_page_banner(QWidget* parent, const std::string& title, const std::string& subtitle,
                            const std::vector<BannerMetric>& metrics, const std::string& mode,
                            std::function<void()> help_command = {});
    std::map<std::string, QWidget*> _build_card_sections(QWidget* parent, const std::vector<CardSection>& sections,
                                                         const std::string& key);
    void _show_card_section(const std::string& key, const std::string& section_id);
    void _build_sidebar();
    void _apply_language_choice();
    void _select_nav(int sidebar_id);
    void _focus_tree_item(QAbstractItemView* list, const std::string& row_id);

    // The content frame of a new page, added to tabs (the page number is its index).
    QWidget* _add_page(const std::string& tab_text);

    // Closes the window once the question before pending changes are lost was
    // answered yes by the caller (the language restart, the update hand-over),
    // so that closing does not ask it again.
    void _close_after_pending_question();

protected:
    // Closing asks first while changes are pending (hooks.pending_loss_question).
    void closeEvent(QCloseEvent* event) override;

private:
    void _setup_window();
    void _build_layout();
    void _build_update_banner(QVBoxLayout* content);
    void _build_footer(QVBoxLayout* content);
    void _build_pages();
    void _open_start_page();
    void _schedule_startup_timers();
    void _recolour_sidebar(int page);
    // The first text of the status line: the reset notice and the notes of
    // start-up, or "Hazır" when there is nothing to say.
    std::string _startup_status_text() const;
};

// Page number <-> sidebar id of the navigation table; other ids give page 0.
int page_for_sidebar_id(int sidebar_id);
int sidebar_id_for_page(int page);
// The tag of a status word: "working", "done", "error" or "waiting".
std::string _activity_status_tag(const std::string& status);

}  // namespace tessellor
