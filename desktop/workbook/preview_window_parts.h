#pragma once
// The parts every workbook preview window shares: the heading (the summary,
// "not written yet" and the hint), the list's settings, and the row of edit,
// skip, close and stage buttons.

#include <functional>

class QLabel;
class QPushButton;
class QTreeView;
class QVBoxLayout;
class QWidget;

namespace tessellor {

// The summary label (its text is the caller's), the red note and the grey
// hint, added to the window's column; returns the summary label.
QLabel* add_preview_heading(QWidget* window, QVBoxLayout* column);

// One selectable row at a time, whole rows, scroll bars on both axes, no
// column that stretches.
void configure_preview_list(QTreeView* list);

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
