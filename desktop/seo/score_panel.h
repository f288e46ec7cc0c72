#pragma once
// The state of one SEO score header (the record's name, a coloured badge
// with its score and the collapsible criteria table), kept on the main
// window by key ("product", "media").

#include "desktop/shell/observable.h"

#include <QPointer>

#include <memory>
#include <string>

class QFrame;
class QPushButton;
class QTreeWidget;
class QWidget;

namespace tessellor {

struct ScorePanel {
    QPointer<QFrame> outer;            // the header's frame, placed by the caller
    QPointer<QWidget> body;            // the criteria table's frame; hidden while collapsed
    QPointer<QTreeWidget> tree;        // the criteria table
    std::unique_ptr<TextVar> title_var;
    std::unique_ptr<TextVar> score_var;  // the badge text
    QPointer<QPushButton> badge;
    std::string badge_key;             // message key of the badge text, with {score}
    bool expanded = false;
};

}  // namespace tessellor
