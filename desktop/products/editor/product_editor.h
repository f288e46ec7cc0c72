#pragma once
// The product editor widget: a tab bar over four pages (product fields,
// category and collections, variants, Google and SEO) and a footer with the
// detail note, the editor note and the editor's buttons. It holds widgets
// only; filling, loading and staging are the functions of
// product_editor_ops.h, which read the fields through values().

#include "catalog_core/product_editor/editor_fields.h"

#include <QWidget>

#include <map>
#include <string>
#include <utility>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTreeWidget;

namespace tessellor {

class ManagerApp;

// The page keys in tab order.
inline constexpr const char* PRODUCT_EDITOR_PAGE_KEYS[] = {"product", "catalog", "variants", "seo"};

class ProductEditor : public QWidget {
public:
    ProductEditor(ManagerApp& app, QWidget* parent);

    // The product-level fields as they stand, and writing them.
    ProductEditorFields values() const;
    void set_values(const ProductEditorFields& fields);
    // Raises a page and colours its tab; false for a key that names no page.
    bool raise_page(const std::string& key);
    // Rebuilds the option row of the variant editor: one label and entry per
    // option (key, label, value).
    struct VariantOption {
        std::string key;
        std::string label;
        std::string value;
    };
    void set_variant_options(const std::vector<VariantOption>& options);
    // Empties the variant editor.
    void clear_variant_editor();
    const std::string& shown_page() const { return shown_page_; }

    // Pages and tabs by page key.
    std::map<std::string, QWidget*> product_editor_pages;
    std::map<std::string, QPushButton*> product_editor_tab_buttons;
    QStackedWidget* page_stack = nullptr;

    // Page "product".
    QLineEdit* title_entry = nullptr;
    QLineEdit* vendor_entry = nullptr;
    QLineEdit* product_type_entry = nullptr;
    QComboBox* status_combo = nullptr;
    QLineEdit* tags_entry = nullptr;
    QPlainTextEdit* product_desc_text = nullptr;

    // Page "catalog".
    QLineEdit* category_entry = nullptr;  // the category name, read-only
    QPushButton* choose_category_btn = nullptr;
    QListWidget* product_manual_collections_list = nullptr;
    QPushButton* add_collections_btn = nullptr;
    QPushButton* remove_collections_btn = nullptr;
    QTreeWidget* product_smart_collections_tree = nullptr;
    QPushButton* open_smart_collection_btn = nullptr;
    QTreeWidget* product_category_fields_tree = nullptr;
    QPushButton* edit_category_field_btn = nullptr;

    // Page "variants": the list over the variant editor.
    QLabel* variant_count_label = nullptr;
    QPushButton* stage_variant_btn = nullptr;
    QTreeWidget* product_variant_tree = nullptr;
    QWidget* product_variant_option_frame = nullptr;  // one label and entry per option, rebuilt per variant
    QLineEdit* variant_sku_entry = nullptr;
    QLineEdit* variant_barcode_entry = nullptr;
    QLineEdit* variant_price_entry = nullptr;
    QLineEdit* variant_compare_entry = nullptr;
    QLineEdit* variant_media_display = nullptr;  // read-only summary of the attached images
    QPushButton* attach_media_btn = nullptr;
    // The variant editor's option entries by option key, in the variant's
    // order, and the id of the image to attach ("" for none).
    std::vector<std::pair<std::string, QLineEdit*>> product_variant_option_entries;
    std::string variant_media_id;

    // Page "seo".
    QLineEdit* handle_entry = nullptr;
    QLineEdit* seo_title_entry = nullptr;
    QPlainTextEdit* product_meta_text = nullptr;

    // Footer.
    QLabel* detail_note = nullptr;
    QLabel* editor_note = nullptr;
    QPushButton* reload_btn = nullptr;
    QPushButton* save_current_product_btn = nullptr;
    QPushButton* preview_btn = nullptr;

private:
    QWidget* build_tab_bar();
    QWidget* build_product_page();
    QWidget* build_catalog_page();
    QWidget* build_variants_page();
    QWidget* build_variant_editor(QWidget* parent);
    QWidget* build_seo_page();
    QWidget* build_footer();
    void colour_tabs();

    ManagerApp& app_;
    std::string shown_page_;
    std::string category_id_;
};

}  // namespace tessellor
