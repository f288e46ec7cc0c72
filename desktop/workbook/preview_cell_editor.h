#pragma once
// The cell editor of every workbook preview window ("Önizlemede Düzenle"):
// a one-line prompt, or a modal window with a wrapping text area for texts of
// several lines. The call returns when the editor has closed.

#include <optional>
#include <string>

class QWidget;

namespace tessellor {

class ManagerApp;

// The edited text, or nothing when cancelled. Both forms go through the
// dialog handler of the tests (message_boxes.h: ask_string and ask_text). parent owns the editor (the
// main window when null); prompt is the field's title as shown (translated).
// The several-line form returns the text with its line breaks unchanged.
std::optional<std::string> _ask_preview_edit(ManagerApp& app, QWidget* parent, const std::string& prompt,
                                             const std::string& current, bool multi_line);

// The same without the main window (the editor itself).
std::optional<std::string> ask_preview_edit(QWidget* parent, const std::string& prompt, const std::string& current,
                                            bool multi_line);

inline constexpr const char* PREVIEW_EDIT_TITLE = "Önizlemede Düzenle";
inline constexpr int PREVIEW_EDIT_WIDTH = 680;
inline constexpr int PREVIEW_EDIT_HEIGHT = 360;

}  // namespace tessellor
