#pragma once
// The building blocks of the card pages (settings, support, FAQ): a
// vertically scrolling area whose content takes the area's width, white cards
// with a heading and a wrapped description, and wrapped text labels.

#include "desktop/shell/theme.h"  // text_label
#include <string>

class QFrame;
class QGridLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace tessellor {

// A scroll area added to page's layout (stretching), and its inner frame.
struct ScrollPage {
    QScrollArea* area = nullptr;
    QWidget* inner = nullptr;
};
// background: the colour behind the cards.
ScrollPage make_scroll_page(QWidget* page, const char* background);
// Once the window is idle (every card built), the wheel over any widget of
// the page scrolls the page, and no selection box under the pointer changes.
void bind_wheel_when_idle(const ScrollPage& scroll);
// The inner frame of a scroll page laid out as two columns of equal weight.
QGridLayout* two_column_grid(const ScrollPage& scroll);

// A white card with a 1-pixel border, the title in bold 11 and the
// description (left out when its text is empty) in muted 9, wrapped at
// wrap_px; body is the layout below them, with 14-pixel side margins.
struct Card {
    QFrame* frame = nullptr;
    QVBoxLayout* body = nullptr;
};
// title and description are phrases or message keys, translated here.
Card make_card(QWidget* parent, const std::string& title, const std::string& description, int wrap_px);

// Places a card in a two-column grid: span both columns, or one column with
// the left column keeping an 8-pixel gap to its right; cards 10 pixels apart.
void place_card(QGridLayout* grid, const Card& card, int row, int column, bool both_columns);

}  // namespace tessellor
