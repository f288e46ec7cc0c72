#pragma once
// What a page shows of its own record read: the fetch command disabled and
// the cancel command shown while the read runs, a box for a failure (a
// warning for the store's rate limit) and the cancel request.

#include "desktop/tools/tool_fetch.h"

class QPushButton;

namespace tessellor {

// The page's parts a read shows itself in, and the texts of its boxes.
struct ToolFetchPage {
    QObject* owner = nullptr;  // the page: nothing of the read reaches it once it is gone
    ToolFetchControl* control = nullptr;
    QPushButton* fetch_btn = nullptr;
    QPushButton* cancel_btn = nullptr;
    const char* title = "";            // of every box
    const char* rate_limit_text = "";  // the warning when the store's rate limit stopped the read
    const char* error_text = "";       // the error of any other failure, with {error}
};

// Starts the read with the page's failure boxes and command states (the
// steps' `failed` and `ended` are the page's). A read that cannot start is
// shown in an error box, and false returned.
bool start_page_fetch(ManagerApp& app, const ToolFetchPage& page, ToolFetchSteps steps);
// Asks the page's running read to stop; its cancel command stays disabled
// until the read ends.
void cancel_page_fetch(const ToolFetchPage& page);

}  // namespace tessellor
