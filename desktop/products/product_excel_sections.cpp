/*
 * Asks which groups of product data go into the workbook and hands the answer back as a set of
 * sections. The constructor builds the tick boxes, create turns the ticks into chosen_, and
 * _ask_product_excel_sections_for_app runs the dialog and returns that value. chosen_ stays
 * without a value unless create succeeds, which is how cancelling is told apart from a choice.
 */
#include "desktop/products/product_excel_sections.h"

#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/i18n_widgets.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/theme.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessellor {

ProductExcelSectionsDialog::ProductExcelSectionsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("productExcelSections");
    setWindowTitle(qs(ui_text("Ürün Excel İçeriği")));
    setModal(true);
    resize(520, 440);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 16);
    column->setSpacing(10);
    column->addWidget(text_label(this, ui_text("Excel'e hangi bilgileri eklemek istiyorsun?"), TL_TEXT, nullptr, 12, true));
    column->addWidget(
        text_label(this, ui_text("Teknik ID'ler güvenli geri yükleme için dosyada gizli tutulur."), TL_MUTED, nullptr, 9, false, 470));

    // Adds the box to the layout at once, so the order of the calls below is the order on screen.
    auto box = [&](const char* text, bool on) {
        QCheckBox* b = make_checkbutton(this, text);
        b->setChecked(on);
        column->addWidget(b);
        return b;
    };
    // The variants start unticked because they cost an extra read from the shop; confirming
    // straight away gives the other three sections.
    basic_box = box("Temel ürün bilgileri", true);
    seo_box = box("Google & SEO", true);
    category_box = box("Shopify kategorisi", true);
    variants_box = box("Varyantlar", false);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    column->addWidget(line);
    column->addWidget(text_label(
        this, ui_text("Varyantlar seçilirse Tessellor yalnız gerçek varyantlı ürünlerin varyantlarını Shopify'dan okur."),
        TL_MUTED, nullptr, 9, false, 470));
    column->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cancel_btn = make_button(this, "İptal", [this] { reject(); });
    create_btn = make_button(this, "Excel Oluştur", [this] { create(); }, "Primary.TButton");
    buttons->addWidget(cancel_btn);
    buttons->addWidget(create_btn);
    column->addLayout(buttons);
    // Enter confirms the dialog.
    create_btn->setDefault(true);
}

void ProductExcelSectionsDialog::create() {
    ProductExcelSections sections;
    if (basic_box->isChecked()) sections.insert(PRODUCT_SECTION_BASIC);
    if (seo_box->isChecked()) sections.insert(PRODUCT_SECTION_SEO);
    if (category_box->isChecked()) sections.insert(PRODUCT_SECTION_CATEGORY);
    if (variants_box->isChecked()) sections.insert(PRODUCT_SECTION_VARIANTS);
    // An empty set is refused here, so a returned choice has at least one section. With only the
    // basic and SEO boxes ticked it holds exactly those two.
    if (sections.empty()) {
        showwarning(this, "Ürün Excel", "En az bir alan grubu seçin.");
        return;
    }
    // Stored before accept, which ends the exec call whose caller then reads chosen().
    chosen_ = std::move(sections);
    accept();
}

std::optional<ProductExcelSections> _ask_product_excel_sections_for_app(ManagerApp& app) {
    ProductExcelSectionsDialog dialog(&app);
    // The result code is not needed, as chosen() already tells a confirmed dialog from a cancelled
    // one.
    dialog.exec();
    return dialog.chosen();
}

}  // namespace tessellor
