#pragma once
// The tags centre's product picker: a modal window listing the products a tag
// can be added to, with a search, ticks kept by product id whatever the
// search shows, and a tick box for every shown product.

#include "catalog_core/tags/tag_plans.h"
#include "desktop/lists/prepared_list_model.h"

#include <QDialog>

#include <optional>
#include <set>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;

namespace tessellor {

class ListProxy;
class ManagerApp;

using TagPickerModel = PreparedListModel<TagPickerCandidate>;

class TagPickerDialog : public QDialog {
    Q_OBJECT
public:
    TagPickerDialog(const std::string& tag, std::vector<TagPickerCandidate> candidates, QWidget* parent);

    // The shown list after a search change, the select-visible box and the count.
    void render();
    // Toggles the product of a shown row.
    void toggle_row(int shown_row);
    // Chooses every shown product, or drops every shown product from the choice.
    void toggle_visible(bool chosen);
    // Closes with the choice; with nothing chosen warns and stays open.
    void add_chosen();
    std::set<std::string> chosen() const;

    TagPickerModel* model = nullptr;
    ListProxy* proxy = nullptr;
    QLineEdit* search_entry = nullptr;
    QCheckBox* visible_check = nullptr;
    QLabel* count_label = nullptr;
    QTreeView* list = nullptr;
    QPushButton* add_btn = nullptr;
    QPushButton* cancel_btn = nullptr;

private:
    void update_choice_texts();
    std::string search_key_;
};

// Opens the picker over the main window and waits: the chosen product ids,
// or nothing when the user cancelled or closed it.
std::optional<std::set<std::string>> product_picker(ManagerApp& app, const std::string& tag,
                                                    std::vector<TagPickerCandidate> candidates);

}  // namespace tessellor
