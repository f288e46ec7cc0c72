// The banner's install command: the download window, the verified download
// on a worker, and the hand-over to the apply script.
#include "catalog_core/base/constants.h"
#include "catalog_core/base/operation_cancelled.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/theme.h"
#include "desktop/shell/threading.h"
#include "desktop/shell/update_ui.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>
#include <memory>

namespace tessellor {

namespace {

constexpr int PERCENT_STEPS = 10;  // the bar shows tenths of a percent
constexpr int CLOSE_AFTER_HAND_OVER_MS = 700;

// One download: the window's widgets (window thread only) and the cancel
// that closing the window requests (any thread).
struct UpdateDownload {
    std::atomic<bool> cancelled{false};
    QPointer<QDialog> window;
    QPointer<QLabel> status;
    QPointer<QProgressBar> bar;
    QPointer<QLabel> percent;

    void show_progress(double value) {
        if (bar) bar->setValue(static_cast<int>(value * PERCENT_STEPS));
        if (percent) percent->setText(QString::number(static_cast<int>(value)) + QStringLiteral("%"));
    }
    void show_status(const std::string& key) {
        if (status) status->setText(qs(ui_text(key)));
    }
    void close_window() {
        if (window) window->close();
    }
};
using DownloadPtr = std::shared_ptr<UpdateDownload>;

// A child window of the main window, 500 by 155, above it and holding the input.
void open_download_window(ManagerApp& app, const DownloadPtr& download) {
    auto* window = new QDialog(&app);
    window->setObjectName("tlUpdateDownload");
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(qs(ui_text("update.title")));
    window->setFixedSize(500, 155);
    window->setModal(true);
    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(0);
    download->status = text_label(window, ui_text("update.downloading"), TL_TEXT, nullptr, 10, true, 450);
    column->addWidget(download->status);
    column->addSpacing(16);
    download->bar = new QProgressBar(window);
    download->bar->setRange(0, 100 * PERCENT_STEPS);
    download->bar->setValue(0);
    download->bar->setTextVisible(false);
    column->addWidget(download->bar);
    column->addSpacing(6);
    download->percent = text_label(window, "0%", TL_MUTED, nullptr, 9);
    download->percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    column->addWidget(download->percent);
    column->addStretch(1);
    // Closing the window while the installer downloads stops the download.
    QObject::connect(window, &QDialog::finished, window, [download] { download->cancelled = true; });
    download->window = window;
    const QPoint centre = app.mapToGlobal(app.rect().center());
    window->move(centre.x() - window->width() / 2, centre.y() - window->height() / 2);
    window->show();
}

// The worker's steps: download and verify, then hand over.
void download_and_hand_over(ManagerApp& app, const DownloadPtr& download, const UpdateManifest& manifest) {
    const UpdateHandOver hand_over = update_hand_over();
    const auto progress = [&app, download](std::int64_t received, std::int64_t expected) {
        if (download->cancelled) throw OperationCancelled();
        const double value = 100.0 * static_cast<double>(received) / static_cast<double>(expected > 0 ? expected : 1);
        post_to_window(app, [download, value] { download->show_progress(value); });
    };
    const auto installer =
        _remote_updater_for_app().download_installer(manifest, app_paths().UPDATE_DOWNLOADS_DIR, progress);
    if (download->cancelled) throw OperationCancelled();
    post_to_window(app, [download] { download->show_status("update.verifying"); });
    hand_over.launch(installer, manifest, app_paths().DATA_ROOT);
}

}  // namespace

void _start_update_download_for_app(ManagerApp& app) {
    if (!app.update_manifest) return;
    const UpdateManifest manifest = *app.update_manifest;
    if (!update_hand_over().installed_build()) {
        showinfo(&app, "update.title", "update.installed_only");
        return;
    }
    if (!askyesno(&app, "update.title", ui_text("update.confirm", {{"version", manifest.version}}))) return;
    // The program ends after the hand-over: changes never applied are asked about first.
    if (app.hooks.pending_loss_question && !app.hooks.pending_loss_question(PendingLossReason::update_handover)) return;

    auto download = std::make_shared<UpdateDownload>();
    open_download_window(app, download);
    run_worker([&app, download, manifest] {
        try {
            download_and_hand_over(app, download, manifest);
        } catch (const OperationCancelled&) {
            // The user closed the window: nothing was installed, nothing is said.
            post_to_window(app, [download] { download->close_window(); });
            return;
        } catch (...) {
            post_to_window(app, [&app, download] {
                download->close_window();
                showerror(&app, "update.title", "update.failed");
            });
            return;
        }
        post_to_window(app, [&app, download] {
            download->show_status("update.restarting");
            download->show_progress(100.0);
            QTimer::singleShot(CLOSE_AFTER_HAND_OVER_MS, &app, [&app] { app._close_after_pending_question(); });
        });
    });
}

}  // namespace tessellor
