/*
 * Shows findings as a two-level tree, groups above and their findings below, read straight from a
 * vector of prepared groups. An index carries its place in internalId: 0 for a group row, the
 * group's position plus 1 for a finding row, so no node objects are needed. Replacing the groups
 * resets the model, while new action texts are patched cell by cell and leave selection and
 * expansion alone. The lookups by finding id and for the first finding return indexes built by the
 * same scheme, ready for the view.
 */
#include "desktop/tools/cleaner_issue_model.h"

#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/theme.h"
#include "desktop/shell/tree_roles.h"

#include <array>

namespace tessellor {
namespace {

// internalId of a group row; a finding row carries its group's position + 1.
constexpr quintptr GROUP_ROW = 0;

// The order must follow the Column enum, since headerData uses the section as the index. A list
// with too few entries would still compile and leave null pointers at the end.
constexpr std::array<const char*, CleanerIssueModel::COLUMN_COUNT> HEADINGS = {
    "cleaner.col.issue", "cleaner.col.affected", "cleaner.col.action"};

// A group other than "bulk" and "choice" gets the grey tone, so an unknown key still has a colour.
QColor group_colour(const std::string& group) {
    if (group == "bulk") return tl_color("#EAF6EF");
    if (group == "choice") return tl_color("#FFF7E5");
    return tl_color("#F2F4F8");
}

QColor severity_colour(const QString& severity) {
    if (severity == QLatin1String("critical")) return tl_color("#FFF0ED");
    if (severity == QLatin1String("warning")) return tl_color("#FFFDF7");
    return tl_color("#FAFBFC");
}

}  // namespace

CleanerIssueModel::CleanerIssueModel(QObject* parent) : QAbstractItemModel(parent) {}

QModelIndex CleanerIssueModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column < 0 || column >= COLUMN_COUNT) return {};
    if (!parent.isValid()) {
        return row < static_cast<int>(groups_.size()) ? createIndex(row, column, GROUP_ROW) : QModelIndex();
    }
    // A finding row has no children, so a parent with a non-zero internalId gives an invalid
    // index.
    if (parent.internalId() != GROUP_ROW || parent.row() >= static_cast<int>(groups_.size())) return {};
    const auto& group = groups_[static_cast<std::size_t>(parent.row())];
    if (row >= static_cast<int>(group.rows.size())) return {};
    // Row 4 of the group at position 2 is stored as row 4 with internalId 3; parent() subtracts
    // the 1 again to reach group row 2.
    return createIndex(row, column, static_cast<quintptr>(parent.row()) + 1);
}

QModelIndex CleanerIssueModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == GROUP_ROW) return {};
    // The parent is given in column 0, the one column for which rowCount reports children. Both
    // have to agree for the view to walk the tree.
    return createIndex(static_cast<int>(child.internalId() - 1), 0, GROUP_ROW);
}

int CleanerIssueModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) return static_cast<int>(groups_.size());
    if (parent.internalId() != GROUP_ROW || parent.column() != 0) return 0;
    return static_cast<int>(groups_[static_cast<std::size_t>(parent.row())].rows.size());
}

int CleanerIssueModel::columnCount(const QModelIndex&) const { return COLUMN_COUNT; }

const CleanerIssueRow* CleanerIssueModel::row_at(const QModelIndex& index) const {
    if (!index.isValid() || index.internalId() == GROUP_ROW) return nullptr;
    // The subtraction is valid because 0, the group marker, was turned away above. The bounds are
    // checked next, so an index left from a longer list gives nullptr.
    const auto group = static_cast<std::size_t>(index.internalId() - 1);
    if (group >= groups_.size() || index.row() >= static_cast<int>(groups_[group].rows.size())) return nullptr;
    return &groups_[group].rows[static_cast<std::size_t>(index.row())];
}

QVariant CleanerIssueModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int column = index.column();
    if (index.internalId() == GROUP_ROW) {
        const auto& group = groups_[static_cast<std::size_t>(index.row())];
        switch (role) {
            // The group text stands in the first column alone; the view spans that column over the
            // whole row.
            case Qt::DisplayRole: return column == ISSUE ? group.text : QString();
            case Qt::BackgroundRole: return group_colour(group.group);
            case Qt::FontRole: return tl_font(9, true);
            case ROW_ID_ROLE: return group.row_id;
            default: return {};
        }
    }
    const CleanerIssueRow* row = row_at(index);
    if (!row) return {};
    switch (role) {
        case Qt::DisplayRole:
            if (column == ISSUE) return row->title;
            return column == AFFECTED ? row->affected : row->action;
        // An empty tooltip means nothing is staged. The foreground colour below uses the same
        // test, so the hover text and the blue action text appear together.
        case Qt::ToolTipRole: return column == ACTION && !row->tooltip.isEmpty() ? row->tooltip : QVariant();
        case Qt::ForegroundRole:
            return column == ACTION && !row->tooltip.isEmpty() ? QVariant(tl_color(TL_BRAND_BLUE)) : QVariant();
        case Qt::BackgroundRole: return severity_colour(row->severity);
        case Qt::TextAlignmentRole:
            return column == AFFECTED ? QVariant(Qt::AlignCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        case ROW_ID_ROLE: return row->row_id;
        default: return {};
    }
}

QVariant CleanerIssueModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= COLUMN_COUNT) return {};
    if (role == Qt::DisplayRole) return qs(ui_text(HEADINGS[static_cast<std::size_t>(section)]));
    if (role == Qt::TextAlignmentRole && section == AFFECTED) return QVariant(Qt::AlignCenter);
    return {};
}

Qt::ItemFlags CleanerIssueModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // Group rows can be selected too, so code that reads the selection has to expect nullptr from
    // row_at.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void CleanerIssueModel::set_groups(std::vector<CleanerIssueGroup> groups) {
    // The reset makes existing indexes invalid and clears the view's selection and expansion, so
    // the caller has to restore them.
    beginResetModel();
    groups_ = std::move(groups);
    endResetModel();
}

void CleanerIssueModel::set_actions(const std::vector<std::pair<QString, QString>>& actions) {
    // One running position covers the rows of all groups. With groups of 2 and 3 rows, actions[2]
    // belongs to the first row of the second group. When the list is shorter than the rows, the
    // remaining rows keep their texts.
    std::size_t next = 0;
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        auto& rows = groups_[g].rows;
        for (std::size_t r = 0; r < rows.size() && next < actions.size(); ++r, ++next) {
            const auto& [action, tooltip] = actions[next];
            if (rows[r].action == action && rows[r].tooltip == tooltip) continue;
            rows[r].action = action;
            rows[r].tooltip = tooltip;
            const QModelIndex cell = createIndex(static_cast<int>(r), ACTION, static_cast<quintptr>(g) + 1);
            // The roles named here are the ones that depend on action and tooltip; a further role
            // that reads them has to be added, or the view may go on showing the old state.
            emit dataChanged(cell, cell, {Qt::DisplayRole, Qt::ToolTipRole, Qt::ForegroundRole});
        }
    }
}

QModelIndex CleanerIssueModel::index_of_finding(const std::string& finding_id) const {
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        const auto& rows = groups_[g].rows;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            if (rows[r].finding_id == finding_id) {
                return createIndex(static_cast<int>(r), 0, static_cast<quintptr>(g) + 1);
            }
        }
    }
    return {};
}

QModelIndex CleanerIssueModel::first_finding_index() const {
    if (groups_.empty() || groups_.front().rows.empty()) return {};
    // The first group is at position 0, so its finding rows carry internalId 1.
    return createIndex(0, 0, quintptr{1});
}

}  // namespace tessellor
