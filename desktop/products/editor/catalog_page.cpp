// The editor page "catalog": the Shopify category, the manual and automatic
// collections of the product, and its category fields.
#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/products/editor/choice_dialog.h"
#include "desktop/products/editor/product_editor.h"
#include "desktop/products/editor/product_editor_ops.h"
#include "desktop/shell/column_fit.h"
#include "desktop/shell/i18n_widgets.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/theme.h"
#include "desktop/shell/threading.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tessellor {
namespace {

constexpr int LIST_LINES = 6;

QLabel* muted_note(QWidget* parent, const char* phrase) {
    return text_label(parent, ui_text(phrase), TL_MUTED, nullptr, 9, false, 240);
}

// Fixes the height at the header plus six lines of 26 pixels and 8 more: 164 for a list without a
// header, 188 with a header of 24. The height does not follow the number of rows; longer content
// scrolls inside.
void fix_height_in_rows(QAbstractItemView* list, int header_height) {
    list->setFixedHeight(header_height + LIST_LINES * 26 + 2 * 2 + 4);
}

}  // namespace

// Builds the widgets and wires the commands, but loads nothing. The widgets are kept in the
// editor's fields, where the functions that fill and read the page find them:
// _render_product_category_fields_for_app, for one, draws into product_category_fields_tree and so
// needs this page built first. The returned scroll area is a child of the editor.
QWidget* ProductEditor::build_catalog_page() {
    auto* canvas = new QScrollArea(this);
    // The page follows the width of the viewport and scrolls vertically when its contents need
    // more height. With the horizontal bar off, anything wider than the viewport is cut, so new
    // widgets here must be able to shrink.
    canvas->setWidgetResizable(true);
    canvas->setFrameShape(QFrame::NoFrame);
    canvas->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* page = new QWidget(canvas);
    page->setObjectName("productCatalogPage");
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(2, 4, 2, 4);
    column->setSpacing(8);
    // Binds app_ into guard_command, so each button below gives just a title and its work. The
    // work runs at the click and reaches app_ through this.
    const auto guarded = [this](const char* title, std::function<void()> fn) {
        return guard_command(app_, title, std::move(fn));
    };

    // Shopify category.
    auto* category = make_label_frame(page, "Shopify Kategorisi");
    auto* category_grid = new QGridLayout(category);
    category_grid->setHorizontalSpacing(8);
    category_grid->addWidget(make_label(category, "Kategori"), 0, 0);
    category_entry = new QLineEdit(category);
    category_entry->setObjectName("productCategoryName");
    // Read-only blocks typing but not setText, so the category is changed from code alone, and
    // textChanged still fires for the tooltip.
    category_entry->setReadOnly(true);
    // A long path is cut at the field's end: its tooltip shows all of it.
    connect(category_entry, &QLineEdit::textChanged, category_entry,
            [entry = category_entry](const QString& text) { entry->setToolTip(text); });
    category_grid->addWidget(category_entry, 0, 1);
    choose_category_btn = make_button(category, "Kategori Seç / Değiştir",
                                      guarded("Shopify Kategorisi", [this] { _choose_product_category_for_app(app_); }));
    choose_category_btn->setObjectName("productChooseCategory");
    category_grid->addWidget(choose_category_btn, 0, 2);
    category_grid->addWidget(muted_note(category, "Tessellor kategori ID'sini arka planda otomatik yönetir."), 1, 0, 1, 3);
    // The name field takes all spare width; the label and the button keep their own.
    category_grid->setColumnStretch(1, 1);
    column->addWidget(category);

    // Collections: manual at the left, automatic at the right.
    auto* collections = make_label_frame(page, "Koleksiyonlar");
    auto* halves = new QHBoxLayout(collections);
    halves->setSpacing(12);

    auto* manual = new QVBoxLayout;
    manual->setSpacing(4);
    manual->addWidget(text_label(collections, ui_text("Ürünün manuel koleksiyonları"), TL_TEXT, nullptr, 9, true));
    manual->addWidget(muted_note(collections, "Buradan ürünü istediğin bir veya birden fazla koleksiyona ekleyebilir ya "
                                              "da çıkarabilirsin."));
    product_manual_collections_list = new QListWidget(collections);
    product_manual_collections_list->setObjectName("productManualCollections");
    // Several rows can be marked with Ctrl or Shift for one removal, unlike the two trees below,
    // which allow a single row.
    product_manual_collections_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    style_marked_rows(product_manual_collections_list);
    product_manual_collections_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A list widget has no header, hence 0; the visible rows take the same height as in the
    // automatic list beside it.
    fix_height_in_rows(product_manual_collections_list, 0);
    manual->addWidget(product_manual_collections_list);
    auto* manual_buttons = new QHBoxLayout;
    add_collections_btn = make_button(collections, "+ Koleksiyon Ekle",
                                      guarded("Koleksiyonlar", [this] { _choose_manual_collections_for_app(app_); }));
    add_collections_btn->setObjectName("productAddCollections");
    remove_collections_btn = make_button(
        collections, "Seçileni Kaldır", guarded("Koleksiyonlar", [this] { _remove_selected_manual_collections_for_app(app_); }));
    remove_collections_btn->setObjectName("productRemoveCollections");
    manual_buttons->addWidget(add_collections_btn);
    manual_buttons->addWidget(remove_collections_btn);
    manual_buttons->addStretch(1);
    manual->addLayout(manual_buttons);
    // The stretch takes the height left over, so the buttons stay right under the list when the
    // other half is taller, for example because its note wraps onto more lines.
    manual->addStretch(1);
    // Both halves are added with stretch 1, so they share the width evenly.
    halves->addLayout(manual, 1);

    auto* smart = new QVBoxLayout;
    smart->setSpacing(4);
    smart->addWidget(text_label(collections, ui_text("Otomatik girdiği koleksiyonlar"), TL_TEXT, nullptr, 9, true));
    smart->addWidget(muted_note(collections, "Bunları Shopify kuralları belirler. Buradan elle eklenemez veya "
                                             "çıkarılamaz."));
    product_smart_collections_tree = new QTreeWidget(collections);
    product_smart_collections_tree->setObjectName("productSmartCollections");
    product_smart_collections_tree->setColumnCount(1);
    set_heading(product_smart_collections_tree, 0, "Koleksiyon");
    product_smart_collections_tree->setRootIsDecorated(false);
    product_smart_collections_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    product_smart_collections_tree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The header's height is added on top, so the tree shows as many lines as the manual list and
    // does not lose one to its heading.
    fix_height_in_rows(product_smart_collections_tree, product_smart_collections_tree->header()->sizeHint().height());
    smart->addWidget(product_smart_collections_tree);
    auto* smart_buttons = new QHBoxLayout;
    open_smart_collection_btn =
        make_button(collections, "Koleksiyonu Aç",
                    guarded("Otomatik Koleksiyon", [this] { _open_selected_smart_collection_for_app(app_); }));
    open_smart_collection_btn->setObjectName("productOpenSmartCollection");
    smart_buttons->addWidget(open_smart_collection_btn);
    smart_buttons->addStretch(1);
    smart->addLayout(smart_buttons);
    smart->addStretch(1);
    halves->addLayout(smart, 1);
    column->addWidget(collections);

    // Category fields.
    auto* fields = make_label_frame(page, "Kategori Özellikleri (İsteğe Bağlı)");
    auto* fields_column = new QVBoxLayout(fields);
    fields_column->setSpacing(4);
    product_category_fields_tree = new QTreeWidget(fields);
    product_category_fields_tree->setObjectName("productCategoryFields");
    product_category_fields_tree->setColumnCount(2);
    set_heading(product_category_fields_tree, 0, "Bilgi");
    set_heading(product_category_fields_tree, 1, "Seçili Değer");
    product_category_fields_tree->setRootIsDecorated(false);
    // _edit_selected_category_metafield_for_app works on the first selected item alone, so more
    // than one selected row would be misleading.
    product_category_fields_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    // A minimum, not a fixed height: the header plus four lines of 26 pixels and 8 more, so 136
    // with a header of 24. The tree grows from there with the window.
    product_category_fields_tree->setMinimumHeight(product_category_fields_tree->header()->sizeHint().height() +
                                                   4 * 26 + 8);
    // The value column takes whatever the 260 pixels of the first column leave, so the two fill
    // the tree without a gap.
    product_category_fields_tree->header()->setStretchLastSection(true);
    product_category_fields_tree->setColumnWidth(0, 260);
    fields_column->addWidget(product_category_fields_tree, 1);
    auto* field_buttons = new QHBoxLayout;
    edit_category_field_btn = make_button(fields, "Seçili Bilgiyi Değiştir");
    edit_category_field_btn->setObjectName("productEditCategoryField");
    field_buttons->addWidget(edit_category_field_btn);
    field_buttons->addStretch(1);
    fields_column->addLayout(field_buttons);
    // The only group added with a stretch, so spare page height goes to the category fields while
    // the two groups above keep theirs.
    column->addWidget(fields, 1);

    // Comes last because QScrollArea needs the page to have its layout before it is set; a layout
    // added later can leave the page invisible. The scroll area owns the page from here on.
    canvas->setWidget(page);
    return canvas;
}

}  // namespace tessellor
