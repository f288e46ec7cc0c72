#pragma once
// The pieces of the technical SEO cards and windows: a card with a groove
// border, and the coloured stripe on a card's left edge.

class QFrame;
class QWidget;

namespace tessellor {

// A card of that background with a groove border, styled by its object name.
QFrame* groove_card(QWidget* parent, const char* name, const char* background);
// A stripe of that colour and width, for the left of a card's row.
QFrame* colour_stripe(QWidget* parent, const char* name, const char* colour, int width);

}  // namespace tessellor
