#pragma once
// The parts every workbook preview window shares: the window's frame, the
// heading (the summary, "not written yet" and the hint), the list with the
// help panel beside it, the list's column widths, and the row of edit, skip,
// close and stage buttons.

#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QTreeView;
class QVBoxLayout;
class QWidget;

namespace tessellor {

struct PreviewWindowLook {
    const char* object_name;
    const char* title;  // the window title's source text
    int width;
    int height;
    int minimum_width;
    int minimum_height;
};
struct PreviewFrame {
    QVBoxLayout* column = nullptr;
    QLabel* summary = nullptr;
};
// Names, titles and sizes the window (which deletes itself when closed) and
// gives it its column with the heading at the top.
PreviewFrame start_preview_window(QWidget* window, const PreviewWindowLook& look);

// The summary label (its text is the caller's), the red note and the grey
// hint, added to the window's column; returns the summary label.
QLabel* add_preview_heading(QWidget* window, QVBoxLayout* column);

// One selectable row at a time, whole rows, scroll bars on both axes, no
// column that stretches.
void configure_preview_list(QTreeView* list);

// Configures the list (its model set) and adds it to the column with the help
// panel at its right; a double-click on a row runs edit.
void add_preview_list(QWidget* window, QVBoxLayout* column, QTreeView* list, std::function<void()> edit);

// The status column 90 pixels wide, the changed fields changed_width, then
// the widths of the cells' columns.
void size_preview_columns(QTreeView* list, int changed_width, const std::vector<int>& widths);

struct PreviewButtons {
    QPushButton* edit = nullptr;
    QPushButton* skip = nullptr;
    QPushButton* close = nullptr;
    QPushButton* stage = nullptr;
};
// Edit and skip at the left, close (which closes the window) and the stage
// button at the right; the commands are wrapped as the caller's are.
PreviewButtons add_preview_buttons(QWidget* window, QVBoxLayout* column, std::function<void()> edit,
                                   std::function<void()> skip, std::function<void()> stage);

}  // namespace tessellor
