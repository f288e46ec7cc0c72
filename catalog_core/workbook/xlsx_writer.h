#pragma once
// Writes an in-memory workbook (xlsx_model.h) as an xlsx file in one go.
//
// The file is written to a temporary file in the target's folder and renamed
// over the target only when it is complete, so a failed or cancelled export
// leaves an earlier file at that path untouched.

#include "catalog_core/workbook/xlsx_model.h"

#include <filesystem>
#include <functional>

namespace tessellor::xlsx {

// The hidden sheet that holds the items of list validations too long to be
// written as a literal list; placed before a trailing metadata sheet.
inline constexpr const char* LIST_ITEMS_SHEET = "_Lists";

// before_replace runs once the file is complete, just before the rename: the
// export's last cancel checkpoint. Whatever it throws removes the temporary
// file and reaches the caller. Every failure of the writer throws WorkbookError
// with a message for the user.
void save_workbook(const Workbook& workbook, const std::filesystem::path& target,
                   const std::function<void()>& before_replace = {});

// The cell text as the file stores it: valid UTF-8, and every "_xHHHH_" of the
// text itself escaped as "_x005F_xHHHH_" so that it is not read as an escape.
std::string stored_cell_text(std::string_view text);
// True when the text is stored as it is (the common case, without a copy).
bool stored_as_is(std::string_view text);

}  // namespace tessellor::xlsx
