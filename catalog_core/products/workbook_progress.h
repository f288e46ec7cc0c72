#pragma once
// How the product workbook's long steps report: a cancel checkpoint called at
// safe points (raises OperationCancelled, waits while paused; empty: never),
// and progress as a percent with a message already in the interface language.

#include <functional>
#include <string>

namespace tessellor {

using WorkbookCheckpoint = std::function<void()>;
using WorkbookProgress = std::function<void(double percent, const std::string& message)>;

inline void checkpoint_if(const WorkbookCheckpoint& checkpoint) {
    if (checkpoint) checkpoint();
}
inline void report_if(const WorkbookProgress& progress, double percent, const std::string& message) {
    if (progress) progress(percent, message);
}

}  // namespace tessellor
