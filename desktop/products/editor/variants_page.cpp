// The editor page "variants": the heading with the variant count and the
// staging button, and the variant list above the variant editor.
#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/products/editor/product_editor.h"
#include "desktop/shell/column_fit.h"
#include "desktop/shell/i18n_widgets.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayoutItem>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tessellor {
namespace {

// The order must match the cells that _render_product_variants_for_app writes: title, options,
// SKU, barcode, price, compare-at price.
constexpr const char* VARIANT_HEADINGS[] = {"Varyant", "Seçenekler", "SKU", "Barkod / GTIN", "Fiyat",
                                            "İndirim Öncesi"};
// One width per heading, in the same order; a new column needs an entry here, a heading, a cell
// and a higher column count.
const std::vector<int> VARIANT_WIDTHS = {170, 220, 120, 150, 90, 110};

// The object name identifies the field from outside, for example to findChild or a style sheet.
QLineEdit* variant_entry(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

}  // namespace

// Creates the widgets and keeps pointers to those that other code fills or reads. The variant
// count and the tree stay empty of product data until the list is rendered.
QWidget* ProductEditor::build_variants_page() {
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(2, 4, 2, 4);
    column->setSpacing(6);

    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    heading->addWidget(text_label(page, ui_text("Varyantlar"), TL_TEXT, nullptr, 11, true));
    variant_count_label = text_label(page, "0", TL_MUTED, nullptr, 9);
    variant_count_label->setObjectName("productVariantCount");
    heading->addWidget(variant_count_label);
    heading->addStretch(1);
    stage_variant_btn = make_button(page, "Seçili Varyantı Hazırla", {}, "Primary.TButton");
    stage_variant_btn->setObjectName("productStageVariant");
    heading->addWidget(stage_variant_btn);
    column->addLayout(heading);

    auto* split = new QSplitter(Qt::Vertical, page);
    split->setObjectName("productVariantSplit");
    // Dragging the handle cannot shrink the list or the editor to nothing.
    split->setChildrenCollapsible(false);
    product_variant_tree = new QTreeWidget(split);
    product_variant_tree->setObjectName("productVariantTree");
    // Must equal the number of headings, as the loop below reads one for each column.
    product_variant_tree->setColumnCount(6);
    for (int c = 0; c < 6; ++c) set_heading(product_variant_tree, c, VARIANT_HEADINGS[c]);
    product_variant_tree->setRootIsDecorated(false);
    product_variant_tree->setUniformRowHeights(true);
    // The code that looks up the selected variant takes the first selected row, which is only
    // right with a single selection.
    product_variant_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    product_variant_tree->setAllColumnsShowFocus(true);
    // With no horizontal bar, a column beyond the edge could not be reached by scrolling; the
    // fitting below keeps the columns within the width.
    product_variant_tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Otherwise the header would widen the last column by itself and work against the fitted
    // widths.
    product_variant_tree->header()->setStretchLastSection(false);
    fit_columns_to_width(product_variant_tree, VARIANT_WIDTHS, {0, 1});  // "variant" and "options" stretch
    split->addWidget(product_variant_tree);
    split->addWidget(build_variant_editor(split));
    // The list and the editor take up extra height in a ratio of 3 to 2.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    column->addWidget(split, 1);
    return page;
}

// Lays the fields out in a grid of four columns, label and field twice over; only the field
// columns 1 and 3 stretch, so labels stay narrow.
QWidget* ProductEditor::build_variant_editor(QWidget* parent) {
    auto* editor = new QWidget(parent);
    editor->setObjectName("productVariantEditor");
    auto* grid = new QGridLayout(editor);
    grid->setContentsMargins(0, 6, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    // Spans the full first row. The frame stays for the editor's lifetime, while its contents are
    // replaced for each variant.
    product_variant_option_frame = new QWidget(editor);
    product_variant_option_frame->setObjectName("productVariantOptions");
    // Must remain a QHBoxLayout, because set_variant_options casts the frame's layout to that type
    // without a check.
    auto* options = new QHBoxLayout(product_variant_option_frame);
    options->setContentsMargins(0, 0, 0, 0);
    options->setSpacing(8);
    grid->addWidget(product_variant_option_frame, 0, 0, 1, 4);

    grid->addWidget(make_label(editor, "SKU"), 1, 0);
    variant_sku_entry = variant_entry(editor, "variantSku");
    grid->addWidget(variant_sku_entry, 1, 1);
    grid->addWidget(make_label(editor, "Barkod / GTIN"), 1, 2);
    variant_barcode_entry = variant_entry(editor, "variantBarcode");
    grid->addWidget(variant_barcode_entry, 1, 3);

    grid->addWidget(make_label(editor, "Fiyat"), 2, 0);
    variant_price_entry = variant_entry(editor, "variantPrice");
    grid->addWidget(variant_price_entry, 2, 1);
    grid->addWidget(make_label(editor, "İndirim Öncesi Fiyat"), 2, 2);
    variant_compare_entry = variant_entry(editor, "variantCompareAtPrice");
    grid->addWidget(variant_compare_entry, 2, 3);

    grid->addWidget(make_label(editor, "Bağlı Görseller"), 3, 0);
    variant_media_display = variant_entry(editor, "variantMediaDisplay");
    // The text is a summary and typing into it would change nothing: the image to attach is held
    // in variant_media_id.
    variant_media_display->setReadOnly(true);
    // Covers columns 1 and 2, which leaves column 3 for the button.
    grid->addWidget(variant_media_display, 3, 1, 1, 2);
    attach_media_btn = make_button(editor, "Görsel Bağla");
    attach_media_btn->setObjectName("variantAttachMedia");
    grid->addWidget(attach_media_btn, 3, 3, Qt::AlignLeft);
    // Row 4 holds no widget and takes the spare height, so the rows above stay together at the
    // top.
    grid->setRowStretch(4, 1);
    return editor;
}

// Rebuilds the option row from nothing, since the number and names of options differ between
// products. An empty list leaves no fields.
void ProductEditor::set_variant_options(const std::vector<VariantOption>& list) {
    auto* row = static_cast<QHBoxLayout*>(product_variant_option_frame->layout());
    // takeAt hands the layout item over, so it is deleted here, but the widget still belongs to
    // the frame and needs its own removal. deleteLater waits for the event loop, so a widget that
    // is still handling an event is not destroyed under it. The trailing stretch has no widget.
    while (QLayoutItem* item = row->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    // The old pointers would dangle once the deferred deletion has run, so they go before new ones
    // are added.
    product_variant_option_entries.clear();
    for (const auto& option : list) {
        row->addWidget(text_label(product_variant_option_frame, option.label, TL_TEXT, nullptr, 9));
        auto* e = new QLineEdit(product_variant_option_frame);
        e->setObjectName(qs("variantOption_" + option.key));
        // Room for about 18 average characters; at 7 pixels each that is 126 pixels.
        e->setMinimumWidth(e->fontMetrics().averageCharWidth() * 18);
        e->setText(qs(option.value));
        // setText leaves the cursor at the end; moving it to the front shows the start of a long
        // value.
        e->setCursorPosition(0);
        row->addWidget(e, 1);
        // The key is kept beside its field, so editor_values can return each text under the option
        // it belongs to.
        product_variant_option_entries.emplace_back(option.key, e);
    }
    row->addStretch(0);
}

void ProductEditor::clear_variant_editor() {
    // Also empties the entry list, so no option of the previous variant can be read back.
    set_variant_options({});
    for (QLineEdit* e : {variant_sku_entry, variant_barcode_entry, variant_price_entry, variant_compare_entry,
                         variant_media_display}) {
        e->clear();
    }
    // Must go with the display text: an id left behind would be taken up by editor_values as the
    // image for the next variant.
    variant_media_id.clear();
}

}  // namespace tessellor
