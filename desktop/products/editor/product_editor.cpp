// The product editor widget: its tab bar, the pages "product" and "seo",
// the footer, and reading and writing the product-level fields. The pages
// "catalog" and "variants" are built in their own files.
#include "desktop/products/editor/product_editor.h"

#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/products/editor/product_editor_ops.h"
#include "desktop/shell/form_widgets.h"
#include "desktop/shell/i18n_widgets.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/theme.h"
#include "desktop/shell/threading.h"
#include "desktop/shell/wrapping_row.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tessellor {
namespace {

constexpr const char* TAB_BACKGROUND = "#EEF2F1";

// The tab texts by page key.
const char* tab_text(const std::string& key) {
    if (key == "product") return "product_editor.tab.product";
    if (key == "catalog") return "Kategori & Koleksiyon";
    if (key == "variants") return "Varyantlar";
    // Any key not matched above ends here, so a new page key would carry the SEO text until it
    // gets its own line.
    return "Google & SEO";
}

// The whole style is set anew on each call, so a tab that loses its page also loses the green
// background and white text. The bold 9 point font must match the one build_tab_bar measures with.
void style_tab(QPushButton* tab, bool shown) {
    const QString look = QStringLiteral(
                             "QPushButton { background: %1; color: %2; border: 0; padding: 7px 4px; %3 }"
                             "QPushButton:pressed { background: %4; }")
                             .arg(shown ? TL_GREEN : TAB_BACKGROUND, shown ? "#FFFFFF" : TL_TEXT,
                                  tl_font_css(9, true), TL_GREEN_SOFT);
    tab->setStyleSheet(look);
}

QLineEdit* entry(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

QPlainTextEdit* text_area(QWidget* parent, const char* name) {
    auto* box = multi_line_text(parent, 12);
    box->setObjectName(name);
    box->setFont(tl_font(9));
    // The helper's height for 12 lines is halved to become the minimum, then the maximum is
    // lifted. The box can so shrink on a low window and grow with its page; a box 200 pixels high
    // could go down to 100.
    box->setMinimumHeight(box->height() / 2);
    box->setMaximumHeight(QWIDGETSIZE_MAX);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return box;
}

// The labels in column 0, the stretching entries in column 1 (and 3).
QGridLayout* form_grid(QWidget* page) {
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(2, 4, 2, 4);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    // Only column 1 stretches by default. A page with a second pair of fields, such as the product
    // page, has to give column 3 its stretch itself.
    grid->setColumnStretch(1, 1);
    return grid;
}

}  // namespace

// The order matters: the tab bar fills the tab map and the loop fills the page map, and raise_page
// at the end needs both. All four pages are built up front, so the field widgets that values() and
// set_values() read exist before any page other than the first has been shown.
ProductEditor::ProductEditor(ManagerApp& app, QWidget* parent) : QWidget(parent), app_(app) {
    setObjectName("productEditor");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(build_tab_bar());
    page_stack = new QStackedWidget(this);
    page_stack->setObjectName("productEditorPages");
    const std::map<std::string, QWidget*> built = {{"product", build_product_page()},
                                                   {"catalog", build_catalog_page()},
                                                   {"variants", build_variants_page()},
                                                   {"seo", build_seo_page()}};
    for (const char* key : PRODUCT_EDITOR_PAGE_KEYS) {
        // at() throws for a key without a built page, so a key added to PRODUCT_EDITOR_PAGE_KEYS
        // also needs an entry in the map above. Stack order follows the key array, not the map's
        // sorting.
        QWidget* page = built.at(key);
        page->setObjectName(QStringLiteral("productEditorPage_%1").arg(key));
        page_stack->addWidget(page);
        product_editor_pages[key] = page;
    }
    column->addWidget(page_stack, 1);
    column->addWidget(build_footer());
    raise_page("product");
}

QWidget* ProductEditor::build_tab_bar() {
    auto* bar = new QFrame(this);
    bar->setObjectName("productEditorTabs");
    bar->setStyleSheet(QStringLiteral("QFrame#productEditorTabs { background: %1; border: 1px solid %2; }")
                           .arg(TAB_BACKGROUND, TL_BORDER));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(1, 1, 1, 1);
    row->setSpacing(0);
    for (const char* key : PRODUCT_EDITOR_PAGE_KEYS) {
        const std::string page = key;
        // A click goes through the page operation instead of calling raise_page directly, because
        // the catalog and variants pages also have to start the detail load. The key is copied
        // into the command, which outlives this loop.
        auto* tab = make_button(bar, tab_text(page),
                                guard_command(app_, "Hata", [this, page] { _show_product_editor_page_for_app(app_, page); }));
        tab->setObjectName(QStringLiteral("productEditorTab_%1").arg(key));
        tab->setCursor(Qt::PointingHandCursor);
        tab->setFlat(true);
        // Equal widths while the bar has room; never narrower than the tab's text.
        tab->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // The text is measured in the bold 9 point font that style_tab applies, not the button's
        // current font. The extra 16 pixels cover the 4 pixels of padding on each side and leave 8
        // to spare: a text 60 pixels wide gives a minimum of 76.
        tab->setMinimumWidth(QFontMetrics(tl_font(9, true)).horizontalAdvance(tab->text()) + 16);
        row->addWidget(tab, 1);
        product_editor_tab_buttons[page] = tab;
    }
    return bar;
}

// Single fields span columns 1 to 3, while vendor and product type share a row as two label and
// entry pairs, which is why column 3 stretches as well.
QWidget* ProductEditor::build_product_page() {
    auto* page = new QWidget(this);
    QGridLayout* grid = form_grid(page);
    grid->setColumnStretch(3, 1);

    grid->addWidget(make_label(page, "Ürün Adı"), 0, 0);
    title_entry = entry(page, "productTitle");
    grid->addWidget(title_entry, 0, 1, 1, 3);

    grid->addWidget(make_label(page, "Marka / Vendor"), 1, 0);
    vendor_entry = entry(page, "productVendor");
    grid->addWidget(vendor_entry, 1, 1);
    grid->addWidget(make_label(page, "Product Type"), 1, 2);
    product_type_entry = entry(page, "productType");
    grid->addWidget(product_type_entry, 1, 3);

    grid->addWidget(make_label(page, "Durum"), 2, 0);
    // values() reads the status back as the displayed text, not as an index, so changing these
    // texts changes what the callers of values() receive.
    status_combo = make_combobox(page, {"Aktif", "Taslak", "Arşivlenmiş"});
    status_combo->setObjectName("productStatus");
    grid->addWidget(status_combo, 2, 1);

    grid->addWidget(make_label(page, "Etiketler"), 3, 0);
    tags_entry = entry(page, "productTags");
    grid->addWidget(tags_entry, 3, 1, 1, 3);

    grid->addWidget(make_label(page, "Açıklama"), 4, 0, Qt::AlignTop);
    product_desc_text = text_area(page, "productDescription");
    grid->addWidget(product_desc_text, 4, 1, 1, 3);
    // The description row takes all spare height; without this the single-line rows above would be
    // spread apart.
    grid->setRowStretch(4, 1);
    return page;
}

QWidget* ProductEditor::build_seo_page() {
    auto* page = new QWidget(this);
    QGridLayout* grid = form_grid(page);
    grid->addWidget(text_label(page, ui_text("Google & SEO"), TL_TEXT, nullptr, 12, true), 0, 0, 1, 2);
    grid->addWidget(make_label(page, "URL Tanıtıcısı"), 1, 0);
    handle_entry = entry(page, "productHandle");
    grid->addWidget(handle_entry, 1, 1);
    grid->addWidget(make_label(page, "SEO Başlığı"), 2, 0);
    seo_title_entry = entry(page, "productSeoTitle");
    grid->addWidget(seo_title_entry, 2, 1);
    grid->addWidget(make_label(page, "SEO Meta Açıklaması"), 3, 0, Qt::AlignTop);
    product_meta_text = text_area(page, "productMetaDescription");
    grid->addWidget(product_meta_text, 3, 1);
    // As on the product page, the multi-line field takes the spare height and the rows above stay
    // compact.
    grid->setRowStretch(3, 1);
    return page;
}

QWidget* ProductEditor::build_footer() {
    // Notes and buttons on one line when the editor is wide enough; else the
    // buttons go under the notes, so a note is never squeezed into a narrow
    // column of many lines.
    auto* footer = new QWidget(this);
    auto* row = new WrappingRowLayout(footer, 6);
    row->setContentsMargins(0, 2, 0, 0);
    detail_note = text_label(footer, "", TL_MUTED, nullptr, 9, false, 260);
    detail_note->setObjectName("productDetailNote");
    // The note follows the status variable, so the operations only set product_detail_status_var
    // and never touch the label. The editor note below works the same way with its own variable.
    app_.product_detail_status_var.subscribe(detail_note, [this](const std::string& v) { detail_note->setText(qs(v)); });
    row->add_widget(detail_note, 1, 140);
    editor_note = text_label(footer, "", TL_MUTED, nullptr, 9, false, 220);
    editor_note->setObjectName("productEditorNote");
    editor_note->setAlignment(Qt::AlignRight | Qt::AlignTop);
    app_.product_editor_status_var.subscribe(editor_note, [this](const std::string& v) { editor_note->setText(qs(v)); });
    row->add_widget(editor_note);
    // The three buttons stay together at the right; on a narrow editor they
    // go under the notes as one group.
    auto* buttons = new QWidget(footer);
    auto* button_row = new QHBoxLayout(buttons);
    button_row->setContentsMargins(0, 0, 0, 0);
    button_row->setSpacing(6);
    // The leading stretch takes up the group's spare width and so holds the buttons at the right
    // edge.
    button_row->addStretch(1);
    reload_btn = make_button(buttons, "Alanları Yenile", guard_command(app_, "Ürün", [this] { reload_product_editor(app_); }));
    reload_btn->setObjectName("productReload");
    save_current_product_btn = make_button(buttons, "DEĞİŞİKLİĞİ HAZIRLA", {}, "Primary.TButton");
    save_current_product_btn->setObjectName("productStage");
    // Disabled at first because a new editor has no product to stage; selecting a product enables
    // it.
    save_current_product_btn->setEnabled(false);
    preview_btn = make_button(buttons, "Değişiklikleri Önizle");
    preview_btn->setObjectName("productPreview");
    button_row->addWidget(reload_btn);
    button_row->addWidget(save_current_product_btn);
    button_row->addWidget(preview_btn);
    row->add_widget(buttons, 1);
    return footer;
}

// An unknown key returns before anything is changed, so the old page and its tab colour stay.
// shown_page_ must be set before colour_tabs, which compares every tab's key with it.
bool ProductEditor::raise_page(const std::string& key) {
    const auto found = product_editor_pages.find(key);
    if (found == product_editor_pages.end()) return false;
    page_stack->setCurrentWidget(found->second);
    shown_page_ = key;
    colour_tabs();
    return true;
}

void ProductEditor::colour_tabs() {
    for (auto& [key, tab] : product_editor_tab_buttons) style_tab(tab, key == shown_page_);
}

// Reads the widgets as they stand, including edits not yet staged. The category id is the
// exception: no widget shows it, so it comes from category_id_, which only set_values writes.
ProductEditorFields ProductEditor::values() const {
    ProductEditorFields f;
    f.title = ss(title_entry->text());
    f.vendor = ss(vendor_entry->text());
    f.product_type = ss(product_type_entry->text());
    f.category_id = category_id_;
    f.category_name = ss(category_entry->text());
    f.tags = ss(tags_entry->text());
    f.status = ss(status_combo->currentText());
    f.description = ss(product_desc_text->toPlainText());
    f.seo_title = ss(seo_title_entry->text());
    f.meta_description = ss(product_meta_text->toPlainText());
    f.handle = ss(handle_entry->text());
    return f;
}

// Overwrites every field, and an empty member empties its widget. A caller that wants to change
// one field must therefore start from values(), as the category choice does.
void ProductEditor::set_values(const ProductEditorFields& f) {
    set_entry_text(title_entry, f.title);
    set_entry_text(vendor_entry, f.vendor);
    set_entry_text(product_type_entry, f.product_type);
    // The hidden id and the visible name are written together; setting the name entry alone would
    // leave values() returning the new name with the old id.
    category_id_ = f.category_id;
    set_entry_text(category_entry, f.category_name);
    set_entry_text(tags_entry, f.tags);
    show_choice(status_combo, f.status);
    // Replacing the text this way also clears the box's undo history, so undo can't bring back the
    // text of the product shown before.
    product_desc_text->setPlainText(qs(f.description));
    set_entry_text(seo_title_entry, f.seo_title);
    product_meta_text->setPlainText(qs(f.meta_description));
    set_entry_text(handle_entry, f.handle);
}

}  // namespace tessellor
