#pragma once
// The frame the two catalog centres (products, images) share: a content page
// whose parts stack in one column, the widgets both pages have (the centres'
// commands and the tests reach them through these members), and the builders
// of the pieces both lay out alike: the search row with its detailed-filters
// toggle, the grid of filter choices, the tick row, the ticked list over its
// proxy, the split between the list and the editor, and the editor pane under
// the score header.

#include "desktop/shell/observable.h"

#include <QMargins>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

class QAbstractItemModel;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTreeView;

namespace tessellor {

class ListModelBase;
class ListProxy;
class ListSelectionKeeper;
class ManagerApp;

class CentrePage : public QWidget {
public:
    ListProxy* proxy = nullptr;
    ListSelectionKeeper* selection = nullptr;

    QPushButton* sync_button = nullptr;
    QPushButton* export_button = nullptr;
    QPushButton* load_excel_button = nullptr;
    QLineEdit* search_entry = nullptr;
    QPushButton* filter_toggle = nullptr;
    QWidget* filter_details = nullptr;
    QComboBox* status_combo = nullptr;
    QComboBox* score_combo = nullptr;
    QPushButton* select_visible_button = nullptr;
    QPushButton* clear_selection_button = nullptr;
    QSplitter* split = nullptr;
    QGroupBox* editor_frame = nullptr;

    // Once the page is built: the selection keeper of the list (a new
    // selection runs on_select), the count of ticked rows ("Seçili: N") in
    // ticked_count, and a heading click that sorts by its column's id. Both
    // commands run guarded (a failure shows a "Hata" box).
    void connect_list(ManagerApp& app, QTreeView* list, ListModelBase* model, TextVar& ticked_count,
                      std::function<void()> on_select,
                      std::function<void(const std::string& column_id)> sort_by_heading);

protected:
    // The page ("tlContent") with its column, without margins or spacing.
    explicit CentrePage(QWidget* parent);

    // The search row laid out in holder: "Ara", the entry (typing sets the
    // text variable, and the filters are applied once typing pauses) and the
    // detailed-filters toggle of the page's filters key.
    struct Search {
        const char* entry_name;
        TextVar* text;
        const char* debounce_key;
        std::function<void()> apply;
        const char* filters_key;
    };
    QHBoxLayout* build_search_row(ManagerApp& app, QWidget* holder, const Search& search);
    // The page's detailed filters, hidden until the toggle shows them.
    QWidget* attach_detail_filters(ManagerApp& app, const std::string& filters_key, QWidget* details);

    // A labelled choice of the detailed filters; combo receives its box.
    struct FilterChoice {
        const char* label;
        TextVar* var;
        const std::vector<std::string>* values;
        QComboBox** combo;
    };
    // The grid of detailed filters: a row a choice (choosing applies the
    // filters), then "Filtreleri Temizle" across both columns.
    struct FilterGrid {
        QWidget* frame;
        QPushButton* reset_button;
    };
    static FilterGrid build_filter_grid(ManagerApp& app, QWidget* parent, const QMargins& margins,
                                        std::initializer_list<FilterChoice> choices, std::function<void()> apply,
                                        std::function<void()> reset);

    // "Görünenleri Seç", "Seçimi Temizle" and the count of ticked rows.
    QWidget* build_tick_row(QWidget* parent, TextVar& ticked_count, std::function<void()> tick_shown,
                            std::function<void()> clear_ticks);
    // The list view of model through a new proxy (both owned by the page),
    // with tick clicks.
    QTreeView* build_ticked_list(QWidget* pane, QAbstractItemModel* model, const char* name);

    // The split of the list pane (added first) and the editor pane.
    void start_split();
    // Puts the split in the page's column with all the room left. The list
    // starts as wide as its columns but at most half the room (the editor
    // needs the other half); room gained or lost later is shared 3 : 5.
    void place_split(const QTreeView* list, const ListModelBase& model);

    // The editor pane: the score header of score_area above the editor
    // frame, which takes the rest of the height and becomes editor_frame.
    QWidget* build_editor_pane(ManagerApp& app, QWidget* parent, const char* score_area, const char* prompt_key,
                               const char* badge_key, const std::function<QGroupBox*(QWidget* pane)>& build_editor);
};

}  // namespace tessellor
