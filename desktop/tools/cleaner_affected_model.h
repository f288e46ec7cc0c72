#pragma once
// The records the selected cleaner finding affects: title, current value and
// the value a fix would give them (the same for every row, so the model
// holds it once). The rows are prepared with the analysis, on its worker, and
// shared with it; data() only reads fields.

#include "catalog_core/cleaner/cleaner_affected.h"

#include <QAbstractTableModel>
#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace tessellor {

class CleanerAffectedModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { RECORD = 0, CURRENT, NEW_VALUE, COLUMN_COUNT };

    explicit CleanerAffectedModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    using Rows = std::shared_ptr<const std::vector<CleanerAffectedRow>>;

    // The rows of a newly selected finding (nullptr: none).
    void set_rows(Rows rows, const std::string& new_value);
    // The new-value column of every row.
    void set_new_value(const std::string& new_value);
    int size() const { return rows_ ? static_cast<int>(rows_->size()) : 0; }
    const std::string& id_at(int row) const { return (*rows_)[static_cast<std::size_t>(row)].id; }
    const QString& new_value() const { return new_value_; }

private:
    Rows rows_;
    QString new_value_;
};

}  // namespace tessellor
