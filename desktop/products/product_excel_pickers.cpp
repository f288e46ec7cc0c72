/*
 * Shows two modal choices for a product row: a status word from a short list and a category path
 * from the Shopify taxonomy. Each returns the chosen text, or nothing when cancelled. The category
 * dialog opens at once and reads the taxonomy on a worker; the answer comes back through a shared
 * link that tells whether the dialog still exists. Until then the list stays empty, and afterwards
 * each change of the text filters it again.
 */
#include "desktop/products/product_excel_pickers.h"

#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/products/category_path_filter.h"
#include "catalog_core/taxonomy/shopify_taxonomy.h"
#include "desktop/products/category_list_model.h"
#include "desktop/shell/i18n_widgets.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/theme.h"
#include "desktop/shell/threading.h"

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <memory>

namespace tessellor {
namespace {

constexpr const char* STATUS_TITLE = "Durum";
constexpr const char* CATEGORY_TITLE = "Shopify Kategorisi";

// The words are added in the interface language and the chosen one is returned in that same
// language, so callers get display text and not a fixed code.
std::optional<std::string> status_dialog(QWidget* parent, const std::string& preset) {
    QDialog dialog(parent);
    dialog.setObjectName("productStatusChoice");
    dialog.setWindowTitle(qs(ui_text(STATUS_TITLE)));
    dialog.setModal(true);
    auto* column = new QVBoxLayout(&dialog);
    auto* combo = new QComboBox(&dialog);
    for (const char* word : {"Aktif", "Taslak", "Arşivlenmiş"}) combo->addItem(qs(ui_text(word)));
    // The combo is not editable, so a preset that matches none of the words is ignored and the
    // first word stays selected.
    combo->setCurrentText(qs(preset));
    column->addWidget(combo);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(make_button(&dialog, "common.save", [&dialog] { dialog.accept(); }, "Primary.TButton"));
    buttons->addWidget(make_button(&dialog, "common.cancel", [&dialog] { dialog.reject(); }));
    column->addLayout(buttons);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return ss(combo->currentText());
}

// The picker's window: the list follows every change of the text. The
// taxonomy may need a first read of its files (or a download), which stays
// off the window thread; the list fills when it arrives.
class CategoryPathDialog : public QDialog {
public:
    CategoryPathDialog(ManagerApp& app, QWidget* parent) : QDialog(parent), link_(std::make_shared<Link>()) {
        link_->dialog = this;
        setObjectName("categoryPathPicker");
        setWindowTitle(qs(ui_text(CATEGORY_TITLE)));
        setModal(true);
        resize(760, 520);
        auto* column = new QVBoxLayout(this);
        column->addWidget(text_label(this, ui_text("Kategori adını yazmaya başlayabilir veya listeden seçebilirsiniz."),
                                     TL_TEXT, nullptr, 10, true));
        entry_ = new QLineEdit(this);
        column->addWidget(entry_);
        model_ = new CategoryListModel(this);
        list_ = new QTreeView(this);
        list_->setModel(model_);
        list_->setRootIsDecorated(false);
        list_->setUniformRowHeights(true);
        list_->setSelectionMode(QAbstractItemView::SingleSelection);
        list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list_->header()->setStretchLastSection(true);
        column->addWidget(list_, 1);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        buttons->addWidget(make_button(this, "common.select", [this] { take(); }, "Primary.TButton"));
        buttons->addWidget(make_button(this, "common.cancel", [this] { reject(); }));
        column->addLayout(buttons);
        connect(entry_, &QLineEdit::textChanged, this, [this] { refill(); });
        connect(list_, &QTreeView::doubleClicked, this, [this] { take(); });
        entry_->setFocus();
        // The load comes last in the constructor, when the entry, model and list that refill uses
        // exist.
        load(app);
    }
    // Clearing the link makes an answer that arrives later return without touching the destroyed
    // dialog.
    ~CategoryPathDialog() override { link_->dialog = nullptr; }
    CategoryPathDialog(const CategoryPathDialog&) = delete;
    CategoryPathDialog& operator=(const CategoryPathDialog&) = delete;

    const std::optional<std::string>& chosen() const { return chosen_; }

private:
    // Outlives the dialog, since the worker and its posted answer hold their own shared pointer to
    // it. The worker only passes it along and does not look inside.
    struct Link {
        CategoryPathDialog* dialog = nullptr;  // read and cleared on the window thread only
    };

    void load(ManagerApp& app) {
        // The worker captures the link and not the dialog, which the user may close before the
        // taxonomy has been read.
        run_worker([app = &app, link = link_] {
            TaxonomyHandle taxonomy;
            std::vector<std::string> keys;
            std::string failure;
            try {
                taxonomy = get_shopify_taxonomy();
                keys = category_path_keys(taxonomy->categories);
            } catch (const std::exception& e) {
                failure = e.what();
            }
            // The lambda is mutable so that the taxonomy and its keys can be moved into the dialog
            // instead of copied.
            post_to_window(*app, [link, taxonomy, keys = std::move(keys), failure]() mutable {
                if (!link->dialog) return;
                // Without a taxonomy there is nothing to choose from: the error is shown and the
                // dialog is rejected, so the caller gets nothing.
                if (!taxonomy) {
                    showerror(link->dialog, CATEGORY_TITLE, failure);
                    link->dialog->reject();
                    return;
                }
                link->dialog->taxonomy_ = std::move(taxonomy);
                link->dialog->keys_ = std::move(keys);
                // Uses whatever was typed while the taxonomy was still loading, so no new
                // keystroke is needed to fill the list.
                link->dialog->refill();
            });
        });
    }
    void refill() {
        // Text typed before the taxonomy has arrived has nothing to filter yet.
        if (!taxonomy_) return;
        std::vector<TaxonomyCategory> rows;
        // The filter returns positions in keys_, which are used as positions in the taxonomy's
        // categories. Keys and taxonomy must therefore come from the same read and keep the same
        // order: position 7 in one is position 7 in the other.
        for (std::size_t i : filter_category_paths(keys_, ss(entry_->text()))) rows.push_back(taxonomy_->categories[i]);
        model_->set_categories(std::move(rows));
        // The first match is selected after each change, so typing and then pressing the select
        // button takes the top row without a click in the list.
        if (model_->rowCount() > 0) list_->setCurrentIndex(model_->index(0, 0));
    }
    // Serves both the button and a double click. With nothing selected, as when no path matches,
    // the dialog stays open.
    void take() {
        const QModelIndexList selected = list_->selectionModel()->selectedRows();
        if (selected.isEmpty()) return;
        if (auto category = model_->category_at(selected.front().row())) {
            // Set just before accepting and nowhere else, so a cancelled dialog leaves it empty.
            chosen_ = category->name;
            accept();
        }
    }

    std::shared_ptr<Link> link_;
    TaxonomyHandle taxonomy_;
    std::vector<std::string> keys_;
    QLineEdit* entry_ = nullptr;
    CategoryListModel* model_ = nullptr;
    QTreeView* list_ = nullptr;
    std::optional<std::string> chosen_;
};

}  // namespace

std::optional<std::string> ask_product_status_word(QWidget* parent, const std::string& current) {
    // An empty current word is replaced by the active status here, and the same preset goes into
    // both the request and the dialog.
    const std::string preset = current.empty() ? ui_text("Aktif") : current;
    const DialogRequest request{DialogKind::choose_item, ui_text(STATUS_TITLE), preset, {}};
    return run_dialog(request, [&] { return status_dialog(parent, preset); });
}

std::optional<std::string> ask_category_path(ManagerApp& app, QWidget* parent) {
    const DialogRequest request{DialogKind::choose_item, ui_text(CATEGORY_TITLE), {}, {}};
    return run_dialog(request, [&]() -> std::optional<std::string> {
        // The dialog is a child of the parent, which may destroy it while exec runs its event
        // loop. The QPointer turns null in that case, which counts as cancelled.
        QPointer<CategoryPathDialog> dialog = new CategoryPathDialog(app, parent ? parent : &app);
        dialog->exec();
        if (!dialog) return std::nullopt;
        // chosen() returns a reference into the dialog, so the value is copied before the dialog
        // is deleted.
        std::optional<std::string> chosen = dialog->chosen();
        delete dialog.data();
        return chosen;
    });
}

}  // namespace tessellor
