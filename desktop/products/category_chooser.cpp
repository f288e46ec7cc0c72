/*
 * Runs the modal category search: the taxonomy loads on a worker, then each pause in typing hands
 * a ranking to a worker, and results return to the window thread through post_to_window. Each text
 * change raises sequence_, and a result carries the number it started with, so _show_rows drops
 * one that a newer text has overtaken. A choice is taken at once when shown_sequence_ equals
 * sequence_; otherwise a non-blank query remembers it until its rows arrive. Workers hold the
 * shared Link instead of the dialog, so a result that comes after the window is gone finds a null
 * pointer.
 */
#include "desktop/products/category_chooser.h"

#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/taxonomy/category_ranking.h"
#include "catalog_core/taxonomy/shopify_taxonomy.h"
#include "desktop/products/category_list_model.h"
#include "desktop/shell/i18n_widgets.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/theme.h"
#include "desktop/shell/threading.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <mutex>
#include <utility>

namespace tessellor {

namespace {

constexpr const char* CHOOSER_TITLE = "Shopify Kategorisi";
constexpr const char* RESULT_NOTE = "{count} sonuç • yazdıkça yakın sonuçlar güncellenir";

std::mutex search_function_lock;
CategorySearchFunction search_function_for_tests;

std::vector<TaxonomyCategory> run_search(const std::string& query, const std::vector<TaxonomyCategory>& categories,
                                         const CategoryAliasMap& aliases) {
    CategorySearchFunction replaced;
    {
        // The lock covers the copy alone. The call runs after it is released, so a replacement
        // that blocks for long holds up neither other searches nor
        // set_category_search_function_for_tests.
        std::lock_guard lock(search_function_lock);
        replaced = search_function_for_tests;
    }
    if (replaced) return replaced(query, categories, aliases);
    return _rank_shopify_categories(query, categories, &aliases, CATEGORY_RANK_LIMIT);
}

// The wheel moves the list by whole rows: minus the delta over 120, truncated
// toward zero, so a fine wheel step below one notch moves nothing.
class RowWheel : public QObject {
public:
    explicit RowWheel(QTreeView* list) : QObject(list), list_(list) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Wheel) return QObject::eventFilter(watched, event);
        // A delta of 120 gives -1, one row up; -240 gives 2, two rows down; 60 gives 0. The unit
        // is a row because _build sets ScrollPerItem; with per-pixel scrolling the same numbers
        // would be pixels.
        const int units = -(static_cast<QWheelEvent*>(event)->angleDelta().y() / 120);
        QScrollBar* bar = list_->verticalScrollBar();
        bar->setValue(bar->value() + units);
        // The event ends here even when units is 0; passed on, it would make the tree scroll by
        // its own step as well.
        return true;
    }

private:
    QTreeView* list_;
};

}  // namespace

// What workers reach the window through: the dialog while it exists. Read
// and cleared on the window thread only.
struct CategoryChooserDialog::Link {
    CategoryChooserDialog* dialog = nullptr;
};

CategoryChooserDialog::CategoryChooserDialog(ManagerApp& app, const std::string& initial_query)
    : QDialog(&app), app_(app), link_(std::make_shared<Link>()) {
    // Set before _load_taxonomy, whose worker copies link_. _build has to come before the load
    // too, since the load writes into result_note.
    link_->dialog = this;
    setObjectName("tlCategoryChooser");
    setWindowTitle(qs(ui_text(CHOOSER_TITLE)));
    resize(860, 650);
    setModal(true);
    _build(initial_query);
    _load_taxonomy();
}

// A load or search may still be running. Its copy of link_ keeps the Link alive, and the null
// makes the callback it posts later do nothing.
CategoryChooserDialog::~CategoryChooserDialog() { link_->dialog = nullptr; }

void CategoryChooserDialog::_build(const std::string& initial_query) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 16, 18, 16);
    column->setSpacing(8);
    column->addWidget(text_label(this, ui_text("Kategori ara"), TL_TEXT, nullptr, 11, true));
    column->addWidget(text_label(this,
                                 ui_text("Bir kelime yaz. Tessellor resmi Shopify kategorilerinde aynı, yakın ve "
                                         "farklı dildeki eşleşmeleri öne getirir."),
                                 TL_MUTED, nullptr, 9, false, 800));

    // The initial text goes in before textChanged is connected, so it starts no search by itself;
    // _taxonomy_loaded searches for it once there is a list.
    query_entry = new QLineEdit(qs(initial_query), this);
    query_entry->setObjectName("tlCategoryQuery");
    column->addWidget(query_entry);
    result_note = text_label(this, {}, TL_MUTED, nullptr, 9);
    result_note->setObjectName("tlCategoryNote");
    column->addWidget(result_note);

    result_model = new CategoryListModel(this);
    result_list = new QTreeView(this);
    result_list->setObjectName("tlCategoryList");
    result_list->setModel(result_model);
    result_list->setRootIsDecorated(false);
    result_list->setUniformRowHeights(true);
    result_list->setSelectionMode(QAbstractItemView::SingleSelection);
    result_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    result_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    result_list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    result_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    result_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    result_list->header()->setStretchLastSection(true);
    result_list->setMinimumWidth(760);
    // Wheel events reach the viewport of a scroll area, not the tree itself, so the filter sits
    // there. The tree is its parent and deletes it.
    result_list->viewport()->installEventFilter(new RowWheel(result_list));
    column->addWidget(result_list, 1);

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    choose_button = make_button(this, "Seç", [this] { _choose(); }, "Primary.TButton");
    cancel_button = make_button(this, "İptal", [this] { reject(); });
    for (QPushButton* button : {choose_button, cancel_button}) {
        // Return belongs to the search field, which chooses itself.
        button->setAutoDefault(false);
        button->setDefault(false);
        actions->addWidget(button);
    }
    column->addLayout(actions);

    search_timer_ = new QTimer(this);
    search_timer_->setSingleShot(true);
    search_timer_->setInterval(CATEGORY_SEARCH_DELAY_MS);
    connect(search_timer_, &QTimer::timeout, this, [this] { _start_search(); });
    connect(query_entry, &QLineEdit::textChanged, this, [this] { _query_changed(); });
    connect(query_entry, &QLineEdit::returnPressed, this, [this] { _choose(); });
    // A double click takes the row clicked, as it is shown.
    connect(result_list, &QTreeView::doubleClicked, this, [this] { _choose_selected(); });
    query_entry->setFocus();
}

// The list and its alias map may need a first read of the taxonomy files (or
// a download), which stays off the window thread.
void CategoryChooserDialog::_load_taxonomy() {
    result_note->setText(qs(ui_text("runtime.searching")));
    run_worker([app = &app_, link = link_] {
        TaxonomyHandle taxonomy;
        CategoryAliasMapHandle aliases;
        std::string failure;
        try {
            taxonomy = get_shopify_taxonomy();
            aliases = _taxonomy_search_alias_map(taxonomy->categories);
        } catch (const std::exception& e) {
            failure = e.what();
        }
        // The null check belongs in the posted callback: link->dialog is cleared on the window
        // thread, so a check on the worker could be outdated by the time the result is used.
        post_to_window(*app, [link, taxonomy, aliases, failure] {
            if (!link->dialog) return;
            if (failure.empty() && taxonomy && aliases) link->dialog->_taxonomy_loaded(taxonomy, aliases);
            else link->dialog->_taxonomy_failed(failure);
        });
    });
}

void CategoryChooserDialog::_taxonomy_loaded(TaxonomyHandle taxonomy, CategoryAliasMapHandle aliases) {
    taxonomy_ = std::move(taxonomy);
    aliases_ = std::move(aliases);
    // Covers the initial query and text typed during the load, whose _start_search returned early
    // for want of a list. Going through _query_changed gives the search a fresh number and the
    // usual pause.
    if (!query_entry->text().isEmpty()) {
        _query_changed();
        return;
    }
    const auto& all = taxonomy_->categories;
    // With an empty field the list opens with the taxonomy's own first entries, cut at
    // CATEGORY_RANK_LIMIT; a shorter list is shown whole. Passing sequence_ itself gets the rows
    // past the check in _show_rows.
    _show_rows(sequence_, {all.begin(), all.begin() + std::ptrdiff_t(std::min(all.size(), CATEGORY_RANK_LIMIT))});
}

void CategoryChooserDialog::_taxonomy_failed(const std::string& message) {
    showerror(this, CHOOSER_TITLE, message);
    // chosen_ is still empty here, so the caller gets no category, as after a cancel.
    reject();
}

void CategoryChooserDialog::_query_changed() {
    // Raising the number at the keystroke, not when the search starts, makes running searches and
    // the rows on show outdated at once. Three keys at 0, 200 and 400 ms restart the 320 ms pause
    // each time, so one search starts at about 720 ms. A choice waiting for the former text is
    // dropped as well.
    ++sequence_;
    choose_when_shown_ = false;
    search_timer_->stop();
    result_note->setText(qs(ui_text("runtime.searching")));
    search_timer_->start();
}

void CategoryChooserDialog::_start_search() {
    if (!taxonomy_) return;  // the arrival of the list searches for the query then
    ++searches_started_;
    // The query text and number are read here on the window thread and captured by value with both
    // handles, so the worker touches no member of the dialog.
    run_worker([app = &app_, link = link_, taxonomy = taxonomy_, aliases = aliases_,
                query = ss(query_entry->text()), sequence = sequence_] {
        std::vector<TaxonomyCategory> rows;
        try {
            rows = run_search(query, taxonomy->categories, *aliases);
        } catch (...) {
            // A failed search shows nothing; the list keeps its rows.
            post_to_window(*app, [link, sequence] {
                if (link->dialog) link->dialog->_search_failed(sequence);
            });
            return;
        }
        post_to_window(*app, [link, sequence, rows = std::move(rows)]() mutable {
            if (link->dialog) link->dialog->_show_rows(sequence, std::move(rows));
        });
    });
}

void CategoryChooserDialog::_show_rows(int sequence, std::vector<TaxonomyCategory> rows) {
    // Workers may finish out of order: if the rows of number 4 arrive when sequence_ is already 5,
    // they are dropped, and the list waits for those of 5.
    if (sequence != sequence_) return;
    shown_sequence_ = sequence;
    result_model->set_categories(std::move(rows));
    const int count = result_model->rowCount();
    result_note->setText(qs(ui_text(RESULT_NOTE, {{"count", std::to_string(count)}})));
    // The model reset cleared the selection, so the best match is selected anew and Return can
    // take it. With no rows nothing is selected, and a waiting choice then ends in
    // _choose_selected without effect.
    if (count > 0) {
        const QModelIndex first = result_model->index(0, 0);
        result_list->setCurrentIndex(first);
        result_list->scrollTo(first);
    }
    // The flag is cleared before choosing, so one waiting Return chooses at most once.
    if (std::exchange(choose_when_shown_, false)) _choose_selected();
}

// The rows shown stay the answer to the text typed last.
void CategoryChooserDialog::_search_failed(int sequence) {
    if (sequence != sequence_) return;
    shown_sequence_ = sequence;
    // A Return that waited for these rows lapses, so the window does not close by itself on a row
    // of an older answer.
    choose_when_shown_ = false;
}

// The list may still show the rows of an older text (the newest search is
// waiting for its pause or running): choosing then would take a row of that
// list, so a typed text waits for its own rows. An emptied field chooses
// nothing until its rows are shown.
void CategoryChooserDialog::_choose() {
    // Before the first rows arrive this is -1 against 0 or more, so nothing can be chosen from the
    // empty list.
    if (shown_sequence_ == sequence_) {
        _choose_selected();
        return;
    }
    if (!query_entry->text().trimmed().isEmpty()) choose_when_shown_ = true;
}

void CategoryChooserDialog::_choose_selected() {
    const QModelIndexList selected = result_list->selectionModel()->selectedRows();
    if (selected.isEmpty()) return;
    auto category = result_model->category_at(selected.front().row());
    if (!category) return;
    // The one place that sets chosen_, right before accept; every other way of closing leaves it
    // empty.
    chosen_ = std::move(category);
    accept();
}

std::optional<TaxonomyCategory> _choose_shopify_category_for_app(ManagerApp& app, const std::string& initial_query) {
    // The dialog is a child of the main window and could be destroyed with it while exec runs its
    // event loop; QPointer then turns null instead of dangling.
    QPointer<CategoryChooserDialog> dialog = new CategoryChooserDialog(app, initial_query);
    dialog->exec();
    if (!dialog) return std::nullopt;
    // Copied out first, because chosen() returns a reference into the dialog deleted next. Without
    // the delete, each closed chooser would stay in memory as long as the main window.
    std::optional<TaxonomyCategory> chosen = dialog->chosen();
    delete dialog.data();
    return chosen;
}

void set_category_search_function_for_tests(CategorySearchFunction search) {
    // A search that has already copied the former function finishes with it; the new one counts
    // from the next run_search.
    std::lock_guard lock(search_function_lock);
    search_function_for_tests = std::move(search);
}

}  // namespace tessellor
