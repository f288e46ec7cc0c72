#pragma once
// The help panel at the right of every workbook preview window.

class QGroupBox;
class QWidget;

namespace tessellor {

// A titled panel (excel.preview.help_title) with the intro in bold and the
// five steps, each after "• " in grey, wrapped at 245 pixels. It is placed at
// the right of parent, filling the height, 8 pixels after the content at its
// left: parent's horizontal box layout gets it last (one is made when parent
// has none; a vertical layout gets it aligned to the right).
QGroupBox* _excel_preview_help_box(QWidget* parent);

}  // namespace tessellor
