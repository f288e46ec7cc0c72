#pragma once
// The modal window in which the merchant finds a Shopify category by a word
// in any shipped taxonomy language. Typing searches on workers after a
// pause; only the newest search reaches the list.
//
// Later pages open it through _choose_shopify_category_for_app, which returns
// the chosen category's id and its full path in the current taxonomy language.

#include "catalog_core/taxonomy/category_alias_map.h"
#include "catalog_core/taxonomy/categories_text.h"
#include "catalog_core/taxonomy/taxonomy_source.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeView;

namespace tessellor {

class ManagerApp;
class CategoryListModel;

inline constexpr int CATEGORY_SEARCH_DELAY_MS = 320;

// Opens the chooser over the main window with initial_query in its search
// field (pass the empty text when no category is shown) and returns when it
// closes: the chosen category, or nothing when it was closed without a choice
// or the taxonomy could not be loaded (an error box "Shopify Kategorisi" said
// why). Window thread only.
std::optional<TaxonomyCategory> _choose_shopify_category_for_app(ManagerApp& app,
                                                                const std::string& initial_query = {});

class CategoryChooserDialog : public QDialog {
public:
    CategoryChooserDialog(ManagerApp& app, const std::string& initial_query);
    ~CategoryChooserDialog() override;
    CategoryChooserDialog(const CategoryChooserDialog&) = delete;
    CategoryChooserDialog& operator=(const CategoryChooserDialog&) = delete;

    // The choice once the window closed by choosing.
    const std::optional<TaxonomyCategory>& chosen() const { return chosen_; }
    // The category of the selected row becomes the choice and the window
    // closes; without a selected row nothing happens. While the rows of the
    // text typed last are still coming, the choice waits for them.
    void _choose();

    // The taxonomy list and alias map arrived (they load on a worker).
    bool taxonomy_ready() const { return taxonomy_ != nullptr; }
    // Searches handed to workers so far.
    int searches_started() const { return searches_started_; }

    QLineEdit* query_entry = nullptr;
    QLabel* result_note = nullptr;
    QTreeView* result_list = nullptr;
    CategoryListModel* result_model = nullptr;
    QPushButton* choose_button = nullptr;
    QPushButton* cancel_button = nullptr;

private:
    struct Link;

    void _build(const std::string& initial_query);
    void _load_taxonomy();
    void _taxonomy_loaded(TaxonomyHandle taxonomy, CategoryAliasMapHandle aliases);
    void _taxonomy_failed(const std::string& message);
    void _query_changed();
    void _start_search();
    void _show_rows(int sequence, std::vector<TaxonomyCategory> rows);
    void _search_failed(int sequence);
    void _choose_selected();

    ManagerApp& app_;
    std::shared_ptr<Link> link_;
    TaxonomyHandle taxonomy_;
    CategoryAliasMapHandle aliases_;
    int sequence_ = 0;
    int shown_sequence_ = -1;  // the sequence number of the rows the list shows
    bool choose_when_shown_ = false;
    int searches_started_ = 0;
    QTimer* search_timer_ = nullptr;
    std::optional<TaxonomyCategory> chosen_;
};

// What the search workers run: the ranking of the list for the query (500 at
// most). Tests replace it to control when searches finish; nullptr restores it.
using CategorySearchFunction = std::function<std::vector<TaxonomyCategory>(
    const std::string& query, const std::vector<TaxonomyCategory>& categories, const CategoryAliasMap& aliases)>;
void set_category_search_function_for_tests(CategorySearchFunction search);

}  // namespace tessellor
