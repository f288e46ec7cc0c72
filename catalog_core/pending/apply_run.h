#pragma once
// What the product and image apply runs share: how a run sends one write
// and reports as it goes. The run itself is plain code over these, so it can
// be run and checked without a window.

#include "catalog_core/base/json_io.h"

#include <functional>
#include <string>

namespace tessellor {

// Sends one whitelisted write with its key; the reply's data, or throws.
using ApplyWriteSender =
    std::function<json::object(const char* document, const json::object& variables, const std::string& key)>;

struct ApplyRunReport {
    // Throws OperationCancelled after a cancel; waits while paused.
    std::function<void()> checkpoint;
    // A new activity row (task, detail, status, progress, all Turkish or
    // shown as they are); its id.
    std::function<std::string(const std::string& task, const std::string& detail, const std::string& status,
                              const std::string& progress)>
        add_row;
    std::function<void(const std::string& row, const std::string& status, const std::string& detail,
                       const std::string& progress)>
        update_row;
    // The busy window's and the footer's progress.
    std::function<void(double percent, const std::string& message)> progress;
};

// "İşlem beklenmedik biçimde durdu: {error}", translated.
std::string apply_run_stopped_text(const std::string& error);

}  // namespace tessellor
