#pragma once
// Failures of the xlsx writer library as WorkbookError (writer internals).

#include <xlsxwriter.h>

#include <string>

namespace tessellor::xlsx {

// Throws WorkbookError "the Excel file could not be saved" with the detail.
[[noreturn]] void fail_write(const std::string& detail);
// Every return code of the library goes through this.
inline void check(lxw_error err, const char* what) {
    if (err != LXW_NO_ERROR) fail_write(std::string(what) + ": " + lxw_strerror(err));
}

}  // namespace tessellor::xlsx
