#pragma once
// The preview of an image workbook load (or of the SEO workbook's image
// rows): the review items with a changed field, a row editor that corrects
// the file name and ALT text of one row, skipping rows, and the staging
// button. An ordinary window: the main window stays usable while it is open.

#include "catalog_core/base/json_io.h"
#include "desktop/workbook/workbook_row_editor.h"

#include <QDialog>

#include <vector>

class QLabel;
class QPushButton;
class QTreeView;

namespace tessellor {

class ManagerApp;
class PreviewRowsModel;

class MediaExcelPreview : public QDialog {
    Q_OBJECT
public:
    explicit MediaExcelPreview(ManagerApp& app);

    // The index in media_excel_review of the selected row, or -1.
    int selected_index() const;
    // Selects the row of a review index (nothing when it is not shown).
    void select_index(int review_index);
    void edit_selected();
    void skip_selected();
    // The review indices of the shown rows, in order.
    const std::vector<int>& shown_indices() const { return indices_; }

    QLabel* summary_label = nullptr;
    QTreeView* table = nullptr;
    QPushButton* edit_btn = nullptr;
    QPushButton* skip_btn = nullptr;
    QPushButton* stage_btn = nullptr;
    QPushButton* close_btn = nullptr;

private:
    ManagerApp& app_;
    PreviewRowsModel* model_ = nullptr;
    std::vector<int> indices_;
};

// The row editor of one review item: a copy of its row whose file name and
// ALT text are corrected (the columns that are not read back only say so);
// saving reviews the copy and opens the preview again.
class MediaRowEditor : public WorkbookRowEditor {
    Q_OBJECT
public:
    MediaRowEditor(ManagerApp& app, int index, MediaExcelPreview* preview);

    // Takes the reviewed copy; false (the editor stays open) when refused.
    bool save() override;

private:
    int index_;
    MediaExcelPreview* preview_;
};

// Opens the preview of media_excel_review, closing an open one first;
// nullptr (and the no-change box) when no item has a change.
MediaExcelPreview* _show_media_preview(ManagerApp& app);
// The row editor of a review index; nullptr without such an item.
MediaRowEditor* _edit_media_preview_row(ManagerApp& app, int index, MediaExcelPreview* preview);

}  // namespace tessellor
