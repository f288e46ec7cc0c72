/*
 * Builds frames whose style sheet selects by object name, so border and background apply to the
 * frame itself and not to differently named frames or labels inside it. A frame renamed later no
 * longer matches its rule.
 */
#include "desktop/seo/technical_cards.h"

#include <QFrame>

namespace tessellor {

QFrame* groove_card(QWidget* parent, const char* name, const char* background) {
    auto* card = new QFrame(parent);
    card->setObjectName(name);
    card->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 2px groove #D5D9E0; }").arg(name, background));
    return card;
}

QFrame* colour_stripe(QWidget* parent, const char* name, const char* colour, int width) {
    auto* stripe = new QFrame(parent);
    stripe->setObjectName(name);
    stripe->setFixedWidth(width);
    stripe->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 0; }").arg(name, colour));
    return stripe;
}

}  // namespace tessellor
