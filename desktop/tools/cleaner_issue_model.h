#pragma once
// The cleaner's issue list: one row per group that has findings, with one
// child row per finding, prepared before they reach the model (texts,
// colours). data() only reads fields. Row ids: "cleaner_group_" + group for a
// group row, "cleaner_" + group + "_" + the finding's index in its group.

#include <QAbstractItemModel>
#include <QString>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tessellor {

struct CleanerIssueRow {
    QString row_id;
    std::size_t finding = 0;  // index into the listing's findings
    std::string finding_id;
    QString title;
    QString affected;  // the number of affected records
    QString action;    // the group's action label, with the staged mark when something is staged
    QString tooltip;   // the staged mark's explanation; empty when nothing is staged
    QString severity;  // "critical", "warning" or "review" (the row colour)
};

struct CleanerIssueGroup {
    std::string group;
    QString row_id;
    QString text;  // label and count
    std::vector<CleanerIssueRow> rows;
};

class CleanerIssueModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Column { ISSUE = 0, AFFECTED, ACTION, COLUMN_COUNT };

    explicit CleanerIssueModel(QObject* parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // A new list (a new analysis, search or group filter).
    void set_groups(std::vector<CleanerIssueGroup> groups);
    const std::vector<CleanerIssueGroup>& groups() const { return groups_; }
    // New action cells and hover texts of the finding rows, in list order
    // (one per finding row); only the rows that differ are announced.
    void set_actions(const std::vector<std::pair<QString, QString>>& actions);

    // The finding row at an index; nullptr for a group row or an invalid index.
    const CleanerIssueRow* row_at(const QModelIndex& index) const;
    // The index (column 0) of the row showing the finding id; invalid when not listed.
    QModelIndex index_of_finding(const std::string& finding_id) const;
    // The first finding row of the first group; invalid when none.
    QModelIndex first_finding_index() const;

private:
    std::vector<CleanerIssueGroup> groups_;
};

}  // namespace tessellor
