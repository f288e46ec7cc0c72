#pragma once
// The tags centre's product picker: a modal window listing the products a tag
// can be added to, with a search, ticks kept by product id whatever the
// search shows, and a tick box for every shown product.

#include "catalog_core/tags/tag_plans.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QSortFilterProxyModel>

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

class ManagerApp;

class TagPickerModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { SELECT = 0, PRODUCT, TAGS, COLUMN_COUNT };
    explicit TagPickerModel(std::vector<TagPickerCandidate> candidates, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const TagPickerCandidate& candidate(int row) const { return candidates_[static_cast<std::size_t>(row)]; }
    bool is_chosen(int row) const { return chosen_.count(candidate(row).id) > 0; }
    void set_chosen(const std::vector<int>& rows, bool chosen);
    const std::set<std::string>& chosen() const { return chosen_; }

signals:
    void choice_changed();

private:
    std::vector<TagPickerCandidate> candidates_;
    std::set<std::string> chosen_;
};

class TagPickerProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit TagPickerProxy(TagPickerModel* model, QObject* parent = nullptr);
    void set_search(const std::string& text);

protected:
    bool filterAcceptsRow(int source_row, const QModelIndex& source_parent) const override;

private:
    TagPickerModel* model_;
    std::string key_;
};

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
    const std::set<std::string>& chosen() const { return model->chosen(); }

    TagPickerModel* model = nullptr;
    TagPickerProxy* proxy = nullptr;
    QLineEdit* search_entry = nullptr;
    QCheckBox* visible_check = nullptr;
    QLabel* count_label = nullptr;
    QTreeView* list = nullptr;
    QPushButton* add_btn = nullptr;
    QPushButton* cancel_btn = nullptr;
};

// Opens the picker over the main window and waits: the chosen product ids,
// or nothing when the user cancelled or closed it.
std::optional<std::set<std::string>> product_picker(ManagerApp& app, const std::string& tag,
                                                    std::vector<TagPickerCandidate> candidates);

}  // namespace tessellor
