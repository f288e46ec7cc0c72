/*
 * Builds the help box of the Excel preview, an introduction and five bulleted steps in one column,
 * and puts it into the parent's layout. The box is filled first and placed last, and the placing
 * adapts to the layout the parent has.
 */
#include "desktop/changes/excel_preview_help.h"

#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/i18n_widgets.h"
#include "desktop/shell/theme.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QLabel>

#include <string>

namespace tessellor {
namespace {

constexpr int HELP_WRAP_PX = 245;
constexpr const char* HELP_STEP_KEYS[] = {"excel.preview.help_step1", "excel.preview.help_step2",
                                          "excel.preview.help_step3", "excel.preview.help_step4",
                                          "excel.preview.help_step5"};

void place_at_right(QWidget* parent, QGroupBox* box) {
    // Null both when the parent has no layout and when it has one that is not a box layout, so the
    // tests below ask parent->layout() again to tell these apart.
    auto* layout = qobject_cast<QBoxLayout*>(parent->layout());
    if (!layout && !parent->layout()) {
        layout = new QHBoxLayout(parent);
        layout->setContentsMargins(0, 0, 0, 0);
        // The stretch takes the free width and pushes the box to the right edge. The new row runs
        // left to right, so it goes on to the second branch below.
        layout->addStretch(1);
    }
    if (!layout) {
        parent->layout()->addWidget(box);
    } else if (layout->direction() == QBoxLayout::LeftToRight) {
        layout->addSpacing(8);
        layout->addWidget(box);
    } else {
        // In a column, alignment does what order does in a row.
        layout->addWidget(box, 0, Qt::AlignRight);
    }
}

}  // namespace

QGroupBox* _excel_preview_help_box(QWidget* parent) {
    QGroupBox* box = make_label_frame(parent, "excel.preview.help_title");
    box->setObjectName("tlExcelPreviewHelp");
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(10, 10, 10, 10);
    // With no spacing from the layout, the gaps are just those added below: 3 + 3 = 6 pixels
    // between steps and 8 + 3 = 11 after the introduction.
    column->setSpacing(0);

    QLabel* intro = text_label(box, ui_text("excel.preview.help_intro"), TL_TEXT, nullptr, 10, true, HELP_WRAP_PX);
    intro->setFixedWidth(HELP_WRAP_PX);
    intro->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(intro);
    column->addSpacing(8);
    for (const char* key : HELP_STEP_KEYS) {
        QLabel* step = text_label(box, "• " + ui_text(key), "#555555", nullptr, 9, false, HELP_WRAP_PX);
        step->setFixedWidth(HELP_WRAP_PX);
        step->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        column->addSpacing(3);
        column->addWidget(step);
        column->addSpacing(3);
    }
    // Takes up spare height, so the text stays at the top of a tall box.
    column->addStretch(1);
    place_at_right(parent, box);
    return box;
}

}  // namespace tessellor
