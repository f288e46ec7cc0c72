// Lists that fit their columns to their width with stretching columns: the
// room over the widths goes to the stretching columns, and a narrower list
// keeps every heading whole as long as the headings fit side by side.
#include "desktop/shell/column_fit.h"

#include <gtest/gtest.h>

#include <numeric>

namespace tessellor {
namespace {

const std::vector<int> WIDTHS = {170, 220, 120, 150, 90, 110};
const std::vector<int> STRETCHING = {0, 1};
const std::vector<int> FLOORS = {60, 80, 40, 105, 45, 100};

int sum(const std::vector<int>& v) { return std::accumulate(v.begin(), v.end(), 0); }

TEST(ColumnFit, StretchingColumnsTakeTheRoomAndHeadingsStayWhole) {
    for (int available : {1200, 861, 860, 800, 700, 591, 590, 520, 430}) {
        SCOPED_TRACE(available);
        const std::vector<int> fitted = fitted_column_widths(WIDTHS, available, STRETCHING, FLOORS);
        ASSERT_EQ(fitted.size(), WIDTHS.size());
        EXPECT_EQ(sum(fitted), available);  // the columns end at the list's right edge
        for (std::size_t i = 0; i < fitted.size(); ++i) EXPECT_GE(fitted[i], FLOORS[i]) << "heading cut: " << i;
        if (available >= sum(WIDTHS)) {
            // Only the stretching columns grow.
            EXPECT_GE(fitted[0], WIDTHS[0]);
            EXPECT_GE(fitted[1], WIDTHS[1]);
            EXPECT_EQ(std::vector<int>(fitted.begin() + 2, fitted.end()), std::vector<int>(WIDTHS.begin() + 2, WIDTHS.end()));
        } else {
            for (std::size_t i = 0; i < fitted.size(); ++i) EXPECT_LE(fitted[i], WIDTHS[i]);
        }
    }
}

TEST(ColumnFit, HeadingsWiderThanTheListAreAllNarrowedInProportion) {
    const std::vector<int> fitted = fitted_column_widths(WIDTHS, 300, STRETCHING, FLOORS);
    EXPECT_EQ(sum(fitted), 300);
    for (std::size_t i = 0; i < fitted.size(); ++i) {
        EXPECT_LE(fitted[i], FLOORS[i]);
        EXPECT_GT(fitted[i], 0);
    }
    // A heading wider than its column's width widens the column.
    std::vector<int> wide_heading = FLOORS;
    wide_heading[5] = 116;
    const std::vector<int> widened = fitted_column_widths(WIDTHS, 900, STRETCHING, wide_heading);
    EXPECT_EQ(widened[5], 116);
    EXPECT_EQ(sum(widened), 900);
    EXPECT_EQ(fitted_column_widths(WIDTHS, 860, STRETCHING, wide_heading)[5], 116);

    // Without stretching columns: the given widths, the last one taking the rest.
    EXPECT_EQ(fitted_column_widths(WIDTHS, 900, {}, FLOORS), fitted_column_widths(WIDTHS, 900));
    EXPECT_EQ(fitted_column_widths(WIDTHS, 900).back(), 150);
}

}  // namespace
}  // namespace tessellor
