#pragma once
// The modal choice of what a product workbook holds: the basic fields, SEO,
// the Shopify category and the variants.

#include "catalog_core/products/product_workbook_format.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QPushButton;

namespace tessellor {

class ManagerApp;

class ProductExcelSectionsDialog : public QDialog {
public:
    explicit ProductExcelSectionsDialog(QWidget* parent);

    // "Excel Oluştur": without a tick a warning and the window stays; else
    // the ticked sections become the choice and the window closes.
    void create();
    const std::optional<ProductExcelSections>& chosen() const { return chosen_; }

    QCheckBox* basic_box = nullptr;
    QCheckBox* seo_box = nullptr;
    QCheckBox* category_box = nullptr;
    QCheckBox* variants_box = nullptr;
    QPushButton* create_btn = nullptr;
    QPushButton* cancel_btn = nullptr;

private:
    std::optional<ProductExcelSections> chosen_;
};

// Opens the choice over the main window and returns when it closes: the
// ticked sections, or nothing when it was cancelled or closed.
std::optional<ProductExcelSections> _ask_product_excel_sections_for_app(ManagerApp& app);

}  // namespace tessellor
