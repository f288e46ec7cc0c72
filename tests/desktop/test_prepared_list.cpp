// The list infrastructure every large list uses: the prepared model and its
// smallest-change updates, ticks as a set of ids, the proxy's typed and
// stable order, the tick click, and the kept selection; the item-model
// tester watches the model and the proxy throughout.
#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/i18n.h"
#include "desktop/lists/list_view.h"
#include "desktop/lists/selection_keeper.h"
#include "desktop/shell/tree_roles.h"
#include "tests/desktop/list_test_support.h"
#include "tests/desktop/pages_test_support.h"
#include "tests/desktop/shell_test_support.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace tessellor {
namespace {

// A namespace-scope initialiser registers the environment before main runs the tests. Googletest
// takes ownership of the object, so nothing here deletes it.
const auto* const packs = ::testing::AddGlobalTestEnvironment(new testing::ShippedPacksEnvironment);

using testing::fruit;
using Rows = std::vector<std::shared_ptr<const testing::FruitRow>>;

std::vector<std::string> shown(const ListProxy& proxy) { return proxy.shown_ids(); }

// Puts a ListProxy over the fruit model and watches both from the moment they are empty, so even
// the first set_rows of a test is checked. The verdict on the whole test falls in the destructor.
class PreparedListTest : public ::testing::Test {
protected:
    PreparedListTest() {
        model = testing::make_fruit_model(&owner);
        proxy = new ListProxy(&owner);
        proxy->setSourceModel(model);
        findings.watch(model);
        findings.watch(proxy);
    }
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    ~PreparedListTest() override { EXPECT_TRUE(findings.findings().empty()) << findings.findings().front(); }

    Rows base() {
        return {fruit("a", "elma", 3), fruit("b", "armut", 1), fruit("c", "kiraz", 2), fruit("d", "ayva", 2)};
    }

    // Owns the model and the proxy as their parent. Being declared first it is destroyed last,
    // after findings, which therefore never outlives the models it watches.
    QObject owner;
    testing::FruitModel* model = nullptr;
    ListProxy* proxy = nullptr;
    testing::ModelTesterFindings findings;
};

TEST_F(PreparedListTest, NewRowsAreAnnouncedAsTheSmallestChange) {
    model->set_rows(base());
    EXPECT_TRUE(model->last_update().reset);  // the first set

    // The expected counts are written in the order reset, removed, inserted, changed.
    struct Case {
        const char* what;
        Rows rows;
        ListUpdateCounts expected;
    };
    // Each case is a step from base(), which is a, b, c, d. For the case with everything at once
    // the target is b, z, d: a and c are gone (2), z is new (1) and d went from weight 2 to 7 (1),
    // hence {false, 2, 1, 1}. In the last case d now stands before a, which row removals alone
    // cannot express, so the model resets and the other counts stay 0.
    const Case cases[] = {
        {"the same rows change nothing", base(), {false, 0, 0, 0}},
        {"one changed row", {fruit("a", "elma", 3), fruit("b", "armut", 9), fruit("c", "kiraz", 2), fruit("d", "ayva", 2)},
         {false, 0, 0, 1}},
        {"a row added in the middle and one at the end",
         {fruit("a", "elma", 3), fruit("x", "incir", 5), fruit("b", "armut", 1), fruit("c", "kiraz", 2),
          fruit("d", "ayva", 2), fruit("y", "dut", 4)},
         {false, 0, 2, 0}},
        {"two rows gone", {fruit("a", "elma", 3), fruit("d", "ayva", 2)}, {false, 2, 0, 0}},
        {"gone, added and changed at once", {fruit("b", "armut", 1), fruit("z", "nar", 8), fruit("d", "ayva", 7)},
         {false, 2, 1, 1}},
        {"the common rows in another order reset", {fruit("d", "ayva", 2), fruit("a", "elma", 3)}, {true, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        // Going back to base() first keeps the cases independent of each other. The spies are
        // created after it, so they record the signals of the second set_rows alone.
        model->set_rows(base());
        QSignalSpy resets(model, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
        model->set_rows(c.rows);
        const ListUpdateCounts& got = model->last_update();
        EXPECT_EQ(got.reset, c.expected.reset) << c.what;
        EXPECT_EQ(got.removed, c.expected.removed) << c.what;
        EXPECT_EQ(got.inserted, c.expected.inserted) << c.what;
        EXPECT_EQ(got.changed, c.expected.changed) << c.what;
        EXPECT_EQ(resets.count(), c.expected.reset ? 1 : 0) << c.what;
        // Without a reset the signals must agree with the counts, but only on whether any came:
        // one signal can cover several neighbouring rows, so its number need not equal the number
        // of rows.
        if (!c.expected.reset) {
            EXPECT_EQ(changed.count() > 0, c.expected.changed > 0) << c.what;
            EXPECT_EQ(inserted.count() > 0, c.expected.inserted > 0) << c.what;
            EXPECT_EQ(removed.count() > 0, c.expected.removed > 0) << c.what;
        }
        ASSERT_EQ(model->rowCount(), static_cast<int>(c.rows.size())) << c.what;
        // Row contents and the lookup by id are checked together, since rows shift on every insert
        // or removal and the lookup has to follow them.
        for (int r = 0; r < model->rowCount(); ++r) {
            EXPECT_EQ(model->row(r), *c.rows[static_cast<std::size_t>(r)]) << c.what;
            EXPECT_EQ(model->row_of(c.rows[static_cast<std::size_t>(r)]->id), r) << c.what;
        }
    }
}

TEST_F(PreparedListTest, MoreThanHalfChangedIsOneRangeOverEveryRow) {
    model->set_rows(base());
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    // Three of the four rows change (a, b and c), which is more than half. The model then sends a
    // single dataChanged from row 0 to row 3, so the unchanged d is covered as well.
    model->set_rows({fruit("a", "elma", 30), fruit("b", "armut", 10), fruit("c", "kiraz", 20), fruit("d", "ayva", 2)});
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toModelIndex().row(), 0);
    EXPECT_EQ(changed.at(0).at(1).toModelIndex().row(), 3);
}

TEST_F(PreparedListTest, CellsRolesAndHeadings) {
    // The fourth argument gives row a the background checked below as #FFF2CC. It does not tick
    // the row, whose first cell still shows TICK_OFF.
    model->set_rows({fruit("a", "elma", 3, true), fruit("b", "armut", 1)});
    EXPECT_EQ(model->index(0, 0).data().toString(), QString::fromUtf8(TICK_OFF));
    EXPECT_EQ(model->index(0, 1).data().toString(), "elma");
    EXPECT_EQ(model->index(1, 2).data(ListModelBase::SORT_KEY_ROLE).toInt(), 1);
    // The row id can be read from a cell of the weight column too, not just from the tick or name
    // column.
    EXPECT_EQ(model->index(1, 2).data(ROW_ID_ROLE).toString(), "b");
    EXPECT_EQ(model->index(0, 1).data(Qt::BackgroundRole).value<QColor>(), QColor("#FFF2CC"));
    EXPECT_FALSE(model->index(1, 1).data(Qt::BackgroundRole).isValid());
    EXPECT_EQ(model->headerData(2, Qt::Horizontal, COLUMN_ID_ROLE).toString(), "weight");
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QString::fromStdString(ui_text("Ürün")));
    EXPECT_TRUE(model->setData(model->index(1, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(model->index(1, 0).data().toString(), QString::fromUtf8(TICK_ON));
    EXPECT_FALSE(model->setData(model->index(1, 1), Qt::Checked, Qt::CheckStateRole));  // not the tick column
}

TEST_F(PreparedListTest, TicksSurviveFiltersSortsAndRebuildsAndClearIncludesHiddenRows) {
    model->set_rows(base());
    QSignalSpy ticks(model, &ListModelBase::ticks_changed);
    // First of the two tick signals counted below. The ticked set is now c.
    model->toggle_tick("c");
    // The filter receives a row number of the source model, not of the proxy, so it can be passed
    // straight to model->row. Weights 3, 1, 2, 2 leave a, c and d.
    proxy->set_row_filter([this](int row) { return model->row(row).weight >= 2; });
    EXPECT_EQ(shown(*proxy), (std::vector<std::string>{"a", "c", "d"}));
    // Ticks the three shown ids in one call. Row c is ticked already, so a and d are added, and
    // the batch sends one signal, the second and last.
    model->tick_ids(proxy->shown_ids());
    proxy->sort_by_column_id("name", true);
    // Row a disappears, c changes its weight and e is new. Ticks belong to ids and not to rows, so
    // neither this nor the sort or the filter may send ticks_changed.
    model->set_rows({fruit("b", "armut", 1), fruit("c", "kiraz", 5), fruit("d", "ayva", 2), fruit("e", "erik", 0)});
    proxy->set_row_filter({});
    EXPECT_EQ(model->ticked_ids_in_row_order(), (std::vector<std::string>{"c", "d"}));
    EXPECT_TRUE(model->is_ticked("a"));  // no longer listed, still ticked
    EXPECT_EQ(ticks.count(), 2);

    // Shows only c. The ticks still held are c, the hidden d and the unlisted a, and clear_ticks
    // has to drop all three.
    proxy->set_row_filter([this](int row) { return model->row(row).weight == 5; });
    model->clear_ticks();
    EXPECT_TRUE(model->ticked_ids().empty());  // the hidden ticked rows too
}

TEST_F(PreparedListTest, EqualKeysKeepTheModelOrderInBothDirections) {
    model->set_rows({fruit("a", "x", 2), fruit("b", "x", 1), fruit("c", "x", 2), fruit("d", "x", 1), fruit("e", "x", 2)});
    // The second argument means descending. Ascending by weight puts b and d (1) before a, c and e
    // (2), with ties in model order.
    proxy->sort_by_column_id("weight", false);
    EXPECT_EQ(shown(*proxy), (std::vector<std::string>{"b", "d", "a", "c", "e"}));
    // Descending swaps the two weight groups but leaves the ties alone. Simply reversing the
    // ascending list would give e, c, a, d, b.
    proxy->sort_by_column_id("weight", true);
    EXPECT_EQ(shown(*proxy), (std::vector<std::string>{"a", "c", "e", "b", "d"}));
    // All names are equal, so the result is the model order and not the order left by the previous
    // sort: sorts do not build on each other.
    proxy->sort_by_column_id("name", true);
    EXPECT_EQ(shown(*proxy), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    // A changed row moves to its place at once (the proxy keeps the order).
    model->set_rows({fruit("a", "x", 2), fruit("b", "x", 1), fruit("c", "x", 2), fruit("d", "x", 1), fruit("e", "x", 0)});
    // The order is now e, b, d, a, c. When c drops to 0 in the next update it ties with e and goes
    // before it, because c comes first in the model; no further sort call is made.
    proxy->sort_by_column_id("weight", false);
    model->set_rows({fruit("a", "x", 2), fruit("b", "x", 1), fruit("c", "x", 0), fruit("d", "x", 1), fruit("e", "x", 0)});
    EXPECT_EQ(shown(*proxy), (std::vector<std::string>{"c", "e", "b", "d", "a"}));
}

TEST_F(PreparedListTest, TheTickColumnSortsByTheTicksAsTheyStoodWhenSorted) {
    model->set_rows(base());
    model->toggle_tick("c");
    // Descending brings the ticked rows to the front, with the others in model order behind them:
    // c, a, b, d.
    proxy->sort_by_column_id("pick", true);
    EXPECT_EQ(shown(*proxy).front(), "c");
    model->toggle_tick("d");  // ticking does not move the row
    EXPECT_EQ(shown(*proxy), (std::vector<std::string>{"c", "a", "b", "d"}));
    // Same column and same direction as before, yet the call must sort again and not be taken as
    // no change, since it is what picks up the new tick of d.
    proxy->sort_by_column_id("pick", true);
    EXPECT_EQ(shown(*proxy), (std::vector<std::string>{"c", "d", "a", "b"}));
}

// Adds a shown window with a real tree view, so that cells have rectangles to click on. The window
// is a member of the derived class and so is destroyed before the base's owner: the view goes
// before the proxy and the model it displays.
class ListViewTest : public PreparedListTest {
protected:
    ListViewTest() {
        view = make_list_view(&window, proxy);
        install_tick_click(view);
        window.resize(400, 300);
        view->resize(400, 300);
        window.show();
        // The callback stands for loading a record: each id the keeper reports is appended, so
        // tests can tell a real change of record from a mere refresh.
        keeper = new ListSelectionKeeper(view, proxy, [this](const std::string& id) { selections.push_back(id); });
    }
    // The point is in viewport coordinates, which is why the clicks below go to view->viewport()
    // and not to the view itself.
    QPoint centre_of(const std::string& id, int column) {
        return view->visualRect(proxy->index_of_id(id, column)).center();
    }

    QWidget window;
    QTreeView* view = nullptr;
    ListSelectionKeeper* keeper = nullptr;
    std::vector<std::string> selections;
};

TEST_F(ListViewTest, AClickOnTheTickCellTicksWithoutSelecting) {
    model->set_rows(base());
    // Runs the pending events so that the view and the keeper have settled on a selection before
    // it is read.
    testing::pump();
    ASSERT_EQ(keeper->selected_id(), "a");  // the first shown row
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre_of("c", 0));
    EXPECT_TRUE(model->is_ticked("c"));
    EXPECT_EQ(selected_row_id(view), "a");
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centre_of("c", 0));
    EXPECT_EQ(selected_row_id(view), "a");
    QTest::qWait(QApplication::doubleClickInterval() + 50);  // the next press is no double click
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre_of("c", 1));
    EXPECT_EQ(selected_row_id(view), "c");
    // The clicks on the tick cell reported nothing; only the first selection and the click in the
    // name column did.
    EXPECT_EQ(selections, (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(view->header()->sectionSize(0), 42);
}

// A heading translated into a longer word widens its column to show it whole;
// headings that fit keep the width their column was given.
TEST(ListViewHeadings, ATranslatedHeadingLongerThanItsColumnWidensIt) {
    // The application font is shared by every later test in the process, so it is kept here and
    // put back at the end.
    const QFont font_before = QApplication::font();
    QFont bold = font_before;
    bold.setPointSize(11);
    bold.setBold(true);
    QApplication::setFont(bold);
    for (const char* language : {"tr", "en"}) {
        SCOPED_TRACE(language);
        i18n::configure(app_paths().LOCALES_DIR, language);
        // Window, model and view are built anew after the language is set, so the widths measured
        // are those a new view gets for that language's headings.
        QWidget window;
        auto* model = testing::make_fruit_model(&window);
        auto* proxy = new ListProxy(&window);
        proxy->setSourceModel(model);
        QTreeView* view = make_list_view(&window, proxy);
        QHeaderView* header = view->header();
        for (const int section : {0, 2}) {
            const QString heading = model->headerData(section, Qt::Horizontal).toString();
            // The comparison is strict and uses the header's own font metrics, so the column must
            // be wider than the bare text of its heading.
            EXPECT_GT(header->sectionSize(section), header->fontMetrics().horizontalAdvance(heading))
                << heading.toStdString();
        }
        if (std::string(language) == "tr") {
            EXPECT_EQ(header->sectionSize(0), 42);
            EXPECT_EQ(header->sectionSize(2), 60);
        } else {
            EXPECT_GT(header->sectionSize(0), 42);  // "Select", "Inventory"
            EXPECT_GT(header->sectionSize(2), 60);
        }
    }
    // The language is global too; the tests that follow start from Turkish.
    i18n::configure(app_paths().LOCALES_DIR, "tr");
    QApplication::setFont(font_before);
}

TEST_F(ListViewTest, TheSelectedRecordStaysSelectedThroughRefreshesFiltersAndSorts) {
    model->set_rows(base());
    testing::pump();
    ASSERT_TRUE(keeper->select("c"));
    // Forgets the reports made so far, so the list holds only what the refreshes and filters below
    // cause.
    selections.clear();

    // A refresh that removes the rows before it, changes it and adds rows.
    model->set_rows({fruit("c", "kiraz", 9), fruit("d", "ayva", 2), fruit("e", "erik", 4)});
    testing::pump();
    // By falling weight the rows are c (9), e (4), d (2). The filter that follows hides d, so the
    // selected row survives a removal above it, a sort and a filter in turn.
    proxy->sort_by_column_id("weight", true);
    testing::pump();
    proxy->set_row_filter([this](int row) { return model->row(row).weight != 2; });
    testing::pump();
    EXPECT_EQ(selected_row_id(view), "c");
    EXPECT_TRUE(selections.empty());  // the record never changed, so nothing was loaded again

    // Hidden by the filter: the first shown row is selected instead.
    proxy->set_row_filter([this](int row) { return model->row(row).weight < 5; });
    testing::pump();
    // Only weights below 5 remain, in the order still set: e (4) and then d (2). That makes e the
    // first shown row.
    EXPECT_EQ(shown(*proxy), (std::vector<std::string>{"e", "d"}));
    EXPECT_EQ(keeper->selected_id(), "e");
    EXPECT_EQ(selected_row_id(view), "e");
    EXPECT_EQ(selections, (std::vector<std::string>{"e"}));

    model->set_rows(Rows{});
    testing::pump();
    // With no rows left the keeper holds an empty id and also reports it, so a listener learns
    // that there is no record any more.
    EXPECT_EQ(keeper->selected_id(), "");
    EXPECT_EQ(selections.back(), "");
}

}  // namespace
}  // namespace tessellor
