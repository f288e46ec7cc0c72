#include "desktop/shell/column_fit.h"

#include <QEvent>
#include <QHeaderView>
#include <QObject>
#include <QTreeView>

#include <numeric>
#include <utility>

namespace tessellor {

namespace {

// Watches the list's viewport and fits the columns whenever its width changes.
class ColumnFitter : public QObject {
public:
    ColumnFitter(QTreeView* list, std::vector<int> widths) : QObject(list), list_(list), widths_(std::move(widths)) {
        list->header()->setStretchLastSection(false);
        list->viewport()->installEventFilter(this);
        fit();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == list_->viewport() && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) fit();
        return false;
    }

private:
    void fit() {
        const int available = list_->viewport()->width();
        if (available <= 0) return;
        const std::vector<int> fitted = fitted_column_widths(widths_, available);
        for (std::size_t i = 0; i < fitted.size(); ++i) list_->header()->resizeSection(static_cast<int>(i), fitted[i]);
    }

    QTreeView* list_;
    std::vector<int> widths_;
};

}  // namespace

std::vector<int> fitted_column_widths(const std::vector<int>& widths, int available) {
    std::vector<int> fitted = widths;
    if (fitted.empty() || available <= 0) return fitted;
    const int total = std::accumulate(widths.begin(), widths.end(), 0);
    if (total <= 0) return fitted;
    int used = 0;
    for (std::size_t i = 0; i + 1 < fitted.size(); ++i) {
        if (available < total) fitted[i] = static_cast<int>(static_cast<long long>(widths[i]) * available / total);
        used += fitted[i];
    }
    fitted.back() = available - used;  // the last column ends at the list's right edge
    return fitted;
}

void fit_columns_to_width(QTreeView* list, std::vector<int> widths) {
    if (list) new ColumnFitter(list, std::move(widths));
}

}  // namespace tessellor
