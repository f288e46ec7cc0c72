/*
 * Builds the main window, starts it and takes it down again. The constructor runs a fixed
 * sequence: settled start-up state is copied in, bound text variables are filled, then layout,
 * pages, sidebar and tooltips are built before the start page opens and the delayed jobs are
 * queued. Feature areas plug in through the hooks, which are tested for being set just before each
 * call, so an area without one is skipped. Closing passes through one question about pending
 * changes, and preferences are flushed both on close and on destruction.
 */
#include "desktop/shell/manager_app.h"

#include "catalog_core/account/account_session.h"
#include "catalog_core/base/constants.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/platform/platform.h"
#include "catalog_core/taxonomy/category_ranking.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/changes/pending_model.h"
#include "desktop/shell/foundation_bridge.h"
#include "desktop/shell/page_builders.h"
#include "desktop/shell/preferences.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/theme.h"
#include "desktop/shell/threading.h"
#include "desktop/shell/tooltips.h"
#include "desktop/shell/update_ui.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <filesystem>

namespace tessellor {

namespace {

// Fallback when the profile names no folder. The path is only put together here, without a look at
// whether the folder exists.
std::string default_output_dir() { return ss(QDir::homePath()) + "/Desktop"; }

}  // namespace

ManagerApp::ManagerApp() {
    register_live_window(*this, true);
    // The native window exists now: the run-time layer attaches here.
    shell_bridge::notify_native_window_created(*this);
    // StartupState is the first base class, so its profile and language are ready before this body
    // runs. The window is set up, themed and filled with texts from these two values, so they come
    // first.
    store_profile = _startup_profile;
    language_code = _startup_language;
    _setup_window();
    apply_theme();

    // A missing key and an empty stored text are treated alike: both lead to the default folder.
    const std::string stored_output = json::get_string(store_profile, "output_dir");
    output_dir = stored_output.empty() ? default_output_dir() : stored_output;
    output_var.set(output_dir);
    sidebar_profile_name_var.set(ui_text("account.sign_in"));
    sidebar_profile_detail_var.set(ui_text("account.sign_in_hint_short"));
    language_var.set(shell_bridge::language_display(language_code));
    // The developer connection file of earlier versions goes at every start;
    // one that cannot go (a folder in its place, a file of another user) is
    // noted, and the program goes on.
    try {
        forget_connection_config();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Tessellor: %s\n", e.what());
        _startup_notes.push_back(ui_text("shell.connection_file_kept", {{"error", e.what()}}));
    }
    // The saved sign-in could not be read because its key file was damaged.
    if (platform::take_token_key_notice()) _startup_notes.push_back(ui_text("account.token_key_renewed"));
    // The notes are joined into one text at this moment, so a start-up note has to be pushed above
    // this line to be shown.
    activity_status_var.set(_startup_status_text());

    // _build_layout creates the page stack that _add_page puts pages into, so it precedes
    // _build_pages. The start page is selected once pages and sidebar have been built.
    _build_layout();
    _install_pending_model_for_app(*this);
    _install_updater_for_app(*this);
    _build_pages();
    _build_sidebar();
    _install_global_button_tooltips_for_app(*this);
    _open_start_page();
    _schedule_startup_timers();
}

// Base classes are destroyed in reverse order: the area states listed after QMainWindow go before
// QMainWindow would delete its remaining child widgets. Deleting the widgets in this body keeps
// them from outliving the variables they are bound to.
ManagerApp::~ManagerApp() {
    _flush_preferences_for_app(*this);
    register_live_window(*this, false);
    // Widgets go first, while every state they are bound to still exists.
    if (_busy_progress_win) delete _busy_progress_win.data();
    if (activity_window) delete activity_window.data();
    // Deleting a timer also stops it, so no debounced job can fire into a half-destroyed window.
    for (auto& [key, timer] : _debounce_jobs) delete timer;
    _debounce_jobs.clear();
    // takeCentralWidget hands ownership to the caller, so the delete here is the one that frees
    // the whole widget tree below it.
    delete takeCentralWidget();
}

void ManagerApp::apply_product_pending_changes() {
    if (hooks.apply_product_pending_changes) hooks.apply_product_pending_changes();
}

void ManagerApp::apply_media_pending_changes() {
    if (hooks.apply_media_pending_changes) hooks.apply_media_pending_changes();
}

void ManagerApp::apply_pending_collection_changes() {
    if (hooks.apply_pending_collection_changes) hooks.apply_pending_collection_changes();
}

// Joins the parts with a bullet, and the separator is added only once text exists. With a cache
// reset and one note "A" the result is "<reset notice> • A"; with the note alone it is just "A".
std::string ManagerApp::_startup_status_text() const {
    std::string text = _cache_reset_ran ? ui_text("security.cache_reset_notice") : std::string();
    for (const auto& note : _startup_notes) text += (text.empty() ? "" : " • ") + note;
    return text.empty() ? ui_text("Hazır") : text;
}

void ManagerApp::_setup_window() {
    setWindowTitle(qs(APP_TITLE));
    setObjectName("tlMainWindow");
    const auto branding = app_paths().BRANDING_DIR;
    const QIcon icon(qs((branding / "kestrova-icon-256.png").string()));
    // An icon made from a file name is not null even when the file cannot be read, so the list of
    // sizes tells whether an image was really loaded.
    if (!icon.isNull() && !icon.availableSizes().isEmpty()) {
        QApplication::setWindowIcon(icon);  // every later window takes it too
        setWindowIcon(icon);
    }
#ifdef _WIN32
    // On Windows the .ico, when it loads, replaces the icon of this window alone; the
    // application-wide icon set above stays.
    const QIcon ico(qs((branding / "kestrova.ico").string()));
    if (!ico.availableSizes().isEmpty()) setWindowIcon(ico);
#endif
    resize(1440, 900);
    setMinimumSize(1180, 760);
}

// Places a sidebar of fixed width beside a content column that takes the remaining width.
void ManagerApp::_build_layout() {
    auto* root = new QWidget(this);
    root->setObjectName("tlRoot");
    auto* row = new QHBoxLayout(root);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto* side = new QFrame(root);
    side->setObjectName("tlSidebar");
    // The selector names this one frame, so the background is not applied to the child widgets of
    // the sidebar as well.
    side->setStyleSheet(QStringLiteral("QFrame#tlSidebar { background: %1; }").arg(TL_SIDEBAR));
    side->setFixedWidth(252);
    side->setLayout(new QVBoxLayout);
    side->layout()->setContentsMargins(0, 0, 0, 0);
    side->layout()->setSpacing(0);
    sidebar = side;
    row->addWidget(side);

    auto* content = new QWidget(root);
    content->setObjectName("tlContent");
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    content_area = content;
    row->addWidget(content, 1);
    setCentralWidget(root);

    _build_connection(*this);
    // The column is filled from top to bottom in call order: update banner, pages, footer. Only
    // the pages have a stretch factor, so they take the spare height.
    _build_update_banner(column);
    tabs = new QStackedWidget(content);
    tabs->setObjectName("tlPages");
    auto* tabs_holder = new QWidget(content);
    tabs_holder->setObjectName("tlContent");
    auto* tabs_margin = new QVBoxLayout(tabs_holder);
    tabs_margin->setContentsMargins(10, 5, 10, 6);
    tabs_margin->addWidget(tabs);
    column->addWidget(tabs_holder, 1);
    _build_footer(column);
}

// A page's number is its index in the stack, so the order of these calls decides the numbers.
// Moving a call changes which page a stored last_nav_target or a navigation entry opens.
void ManagerApp::_build_pages() {
    _build_dashboard_tab(*this);
    _build_collections_tab(*this);
    _build_products_tab(*this);
    _build_media_tab(*this);
    _build_tags_tab_for_app(*this);
    _build_bulk_find_replace_tab_for_app(*this);
    _build_cleaner_tab_for_app(*this);
    _build_seo_tab(*this);
    _build_account_tab_for_app(*this);
    _build_settings_tab(*this);
    _build_support_tab_for_app(*this);
    _build_faq_tab_for_app(*this);
}

void ManagerApp::closeEvent(QCloseEvent* event) {
    // The question is put only while no loss has been accepted and a hook is set. A false answer
    // ignores the event, which keeps the window open and leaves the flag unset, so the next
    // attempt asks again.
    if (!_pending_loss_accepted && hooks.pending_loss_question &&
        !hooks.pending_loss_question(PendingLossReason::close_window)) {
        event->ignore();
        return;
    }
    _pending_loss_accepted = true;
    _flush_preferences_for_app(*this);  // the window's changes reach the file when it closes
    QMainWindow::closeEvent(event);
}

void ManagerApp::_close_after_pending_question() {
    // The flag is set first because close() runs closeEvent before it returns.
    _pending_loss_accepted = true;
    close();
}

QWidget* ManagerApp::_add_page(const std::string& tab_text) {
    auto* page = new QWidget(tabs);
    page->setObjectName("tlContent");
    // The phrase is translated once, when the page is built, and kept as a property.
    page->setProperty("tlTabText", qs(ui_text(tab_text)));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    tabs->addWidget(page);
    return page;
}

// Page 0 opens unless the profile asks for the last page and holds a usable number. A stored 4
// opens page 4; 12 and -3 are outside 0 to 11 and give 0; a JSON true is skipped, so value stays
// -1 and also gives 0.
void ManagerApp::_open_start_page() {
    int page = 0;
    if (json::get_string(store_profile, "startup_page") == "last") {
        const auto* stored = json::find(store_profile, "last_nav_target");
        std::int64_t value = -1;
        if (stored && !stored->is_bool()) value = json::int_of(*stored, -1);
        page = (value >= 0 && value <= 11) ? static_cast<int>(value) : 0;
    }
    _select_nav(sidebar_id_for_page(page));
}

// The delays spread the jobs out after the event loop starts. Passing this as context drops a
// timer that is still waiting when the window is destroyed.
void ManagerApp::_schedule_startup_timers() {
    QTimer::singleShot(160, this, guard_command(*this, "Hata", [this] {
        if (hooks.refresh_sync_status_labels) hooks.refresh_sync_status_labels();
    }));
    // The prewarming runs on a worker so that it does not block the window, and its lambda
    // captures nothing of the window.
    QTimer::singleShot(650, this, [] { run_worker([] { _prewarm_shopify_category_search(); }); });
    QTimer::singleShot(1300, this, guard_command(*this, "Hata", [this] {
        if (hooks.silent_update_check) hooks.silent_update_check();
    }));
}

}  // namespace tessellor
