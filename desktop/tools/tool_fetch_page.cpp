/*
 * Ties a read to a page's two buttons and message boxes by filling in the failed and ended steps
 * before start_tool_fetch takes them over. The buttons change only after a start that succeeded,
 * and ended puts them back.
 */
#include "desktop/tools/tool_fetch_page.h"

#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/store/rate_limit_text.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"

#include <QPushButton>

namespace tessellor {
namespace {

void show_running(QPushButton* fetch_btn, QPushButton* cancel_btn, bool running) {
    fetch_btn->setEnabled(!running);
    cancel_btn->setVisible(running);
    cancel_btn->setEnabled(running);
}

}  // namespace

bool start_page_fetch(ManagerApp& app, const ToolFetchPage& page, ToolFetchSteps steps) {
    // The fields are copied because page may be gone when the step runs. The texts are bare
    // pointers, so they must outlive the read.
    steps.failed = [&app, title = page.title, rate_limit = page.rate_limit_text,
                    error_text = page.error_text](const std::string& error) {
        if (is_rate_limit_error_text(error)) {
            showwarning(&app, title, rate_limit);
        } else {
            showerror(&app, title, ui_text(error_text, {{"error", readable_failure_text(error)}}));
        }
    };
    steps.ended = [fetch_btn = page.fetch_btn, cancel_btn = page.cancel_btn, control = page.control] {
        // running has been cleared by now unless a later start holds the token; in that case the
        // buttons keep showing that read.
        show_running(fetch_btn, cancel_btn, control->running);
    };
    try {
        start_tool_fetch(app, page.owner, *page.control, std::move(steps));
    } catch (const std::exception& e) {
        showerror(&app, page.title, e.what());
        return false;
    }
    show_running(page.fetch_btn, page.cancel_btn, true);
    return true;
}

void cancel_page_fetch(const ToolFetchPage& page) {
    if (!page.control->running) return;
    page.control->cancel();
    page.cancel_btn->setEnabled(false);
}

}  // namespace tessellor
