/*
 * Makes flat tree views over a prepared text model; the longer overload calls the shorter one,
 * then sets selection, scrolling and column widths.
 */
#include "desktop/seo/text_table_view.h"

#include "desktop/seo/text_table_model.h"

#include <QHeaderView>

namespace tessellor {

QTreeView* text_table_view(QWidget* parent, const char* name, TextTableModel* model) {
    auto* view = new QTreeView(parent);
    view->setObjectName(name);
    view->setModel(model);
    // setModel() does not take ownership, so the view becomes the parent and deletes the model
    // with itself.
    model->setParent(view);
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    return view;
}

QTreeView* text_table_view(QWidget* parent, const char* name, TextTableModel* model, const std::vector<int>& widths,
                           bool stretch_last) {
    auto* view = text_table_view(parent, name, model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view->header()->setStretchLastSection(stretch_last);
    view->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The header gets its sections from the model, so widths can be set only after the model is
    // attached.
    for (std::size_t i = 0; i < widths.size(); ++i) view->header()->resizeSection(static_cast<int>(i), widths[i]);
    return view;
}

}  // namespace tessellor
