/*
 * Keeps the columns of a tree view matched to the width of its viewport. A small object attached
 * to the list filters the viewport's events, asks fitted_column_widths for the new widths and
 * applies them to the header. The width calculations touch no widget: they turn widths, room and
 * heading floors into a new list. The version with stretching columns falls back on the plain one
 * when no column can stretch or the headings no longer fit.
 */
#include "desktop/shell/column_fit.h"

#include <QEvent>
#include <QHeaderView>
#include <QObject>
#include <QTreeView>

#include <algorithm>
#include <numeric>
#include <utility>

namespace tessellor {

namespace {

// Watches the list's viewport and fits the columns whenever its width changes.
class ColumnFitter : public QObject {
public:
    // The list is the parent, so the fitter lives exactly as long as the list and nobody has to
    // keep or delete it. The fit at the end covers a list that already has its size.
    ColumnFitter(QTreeView* list, std::vector<int> widths, std::vector<int> stretching)
        : QObject(list), list_(list), widths_(std::move(widths)), stretching_(std::move(stretching)) {
        // With this left on, the header would size the last section itself and override the width
        // worked out in fit.
        list->header()->setStretchLastSection(false);
        list->viewport()->installEventFilter(this);
        fit();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == list_->viewport() && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) fit();
        // False passes the event on, so the viewport still handles its own resize and show.
        return false;
    }

private:
    void fit() {
        const int available = list_->viewport()->width();
        // A viewport without width leaves the columns alone; the next resize or show tries again.
        if (available <= 0) return;
        std::vector<int> floors;
        if (!stretching_.empty()) {
            // Read again on each fit, so the floors follow a heading whose text or font has
            // changed.
            for (std::size_t i = 0; i < widths_.size(); ++i) floors.push_back(list_->header()->sectionSizeHint(static_cast<int>(i)));
        }
        const std::vector<int> fitted = stretching_.empty() ? fitted_column_widths(widths_, available)
                                                            : fitted_column_widths(widths_, available, stretching_, floors);
        for (std::size_t i = 0; i < fitted.size(); ++i) list_->header()->resizeSection(static_cast<int>(i), fitted[i]);
    }

    QTreeView* list_;
    std::vector<int> widths_;
    std::vector<int> stretching_;
};

// Narrows the columns of `which` by up to `amount` in all, each in proportion
// to what it has over its floor and never below it; returns what was taken.
int narrow_over_floors(std::vector<int>& widths, const std::vector<int>& which, const std::vector<int>& floors,
                       int amount) {
    long long room = 0;
    for (int i : which) room += std::max(0, widths[i] - floors[i]);
    // Also keeps the division below from having a zero divisor.
    if (room <= 0 || amount <= 0) return 0;
    const int take = static_cast<int>(std::min<long long>(amount, room));
    int taken = 0;
    for (int i : which) {
        // Rounded down, so the cuts may fall short of the target. With 50 and 30 over the floors
        // and 20 to take, they are 12 and 7; the loop below takes the missing 1 from the first
        // column.
        const int cut = static_cast<int>(std::max(0, widths[i] - floors[i]) * static_cast<long long>(take) / room);
        widths[i] -= cut;
        taken += cut;
    }
    for (int i : which) {  // what rounding left over
        const int cut = std::min(widths[i] - floors[i], take - taken);
        if (cut <= 0) continue;
        widths[i] -= cut;
        taken += cut;
    }
    return taken;
}

}  // namespace

// Widths 100, 200 and 300 in 400 pixels become 66, 133 and 201; in 700 pixels they become 100, 200
// and 400. The last column absorbs both the rounding and the surplus, so the sum is the available
// width.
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

std::vector<int> fitted_column_widths(const std::vector<int>& widths, int available,
                                      const std::vector<int>& stretching, const std::vector<int>& floors) {
    const int count = static_cast<int>(widths.size());
    std::vector<int> stretch;
    for (int i : stretching) {
        // Indexes outside the columns are dropped here, since the code below uses them unchecked.
        if (i >= 0 && i < count) stretch.push_back(i);
    }
    if (stretch.empty() || available <= 0) return fitted_column_widths(widths, available);
    // A column that does not stretch is at least as wide as its heading.
    std::vector<int> fitted = widths;
    for (int i = 0; i < count; ++i) {
        const bool stretches = std::find(stretch.begin(), stretch.end(), i) != stretch.end();
        if (!stretches && i < static_cast<int>(floors.size())) fitted[i] = std::max(fitted[i], floors[i]);
    }
    const int total = std::accumulate(fitted.begin(), fitted.end(), 0);
    if (available >= total) {
        long long weight = 0;
        for (int i : stretch) weight += std::max(0, widths[i]);
        const int extra = available - total;
        int given = 0;
        for (int i : stretch) {
            // Shares follow the widths as given: 100 and 200 with 100 pixels extra get 33 and 66.
            const int share = weight > 0 ? static_cast<int>(std::max(0, widths[i]) * static_cast<long long>(extra) / weight) : 0;
            fitted[i] += share;
            given += share;
        }
        // The last stretching column gets the pixels lost to rounding, or the whole surplus when
        // the stretching widths are all zero.
        fitted[stretch.back()] += extra - given;
        return fitted;
    }
    std::vector<int> floor(count, 0);
    for (int i = 0; i < count; ++i) {
        // A floor never exceeds the column's present width, so a stretching column given less than
        // its heading needs is not counted as having room to narrow.
        floor[i] = std::clamp(i < static_cast<int>(floors.size()) ? floors[i] : 0, 0, std::max(0, fitted[i]));
    }
    std::vector<int> every(count);
    std::iota(every.begin(), every.end(), 0);
    int short_by = total - available;
    short_by -= narrow_over_floors(fitted, every, floor, short_by);
    // Widths 100 and 200 with floors 40 and 80 become 50 and 100 in 150 pixels. In 100 pixels the
    // floors themselves are too wide, so they are scaled to 33 and 67.
    return short_by > 0 ? fitted_column_widths(floor, available) : fitted;
}

void fit_columns_to_width(QTreeView* list, std::vector<int> widths) {
    if (list) new ColumnFitter(list, std::move(widths), {});
}

void fit_columns_to_width(QTreeView* list, std::vector<int> widths, std::vector<int> stretching) {
    if (list) new ColumnFitter(list, std::move(widths), std::move(stretching));
}

}  // namespace tessellor
