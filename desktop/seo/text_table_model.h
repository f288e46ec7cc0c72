#pragma once
// A read-only table of prepared texts (the rows of a detail window): the
// texts are made once when the rows are set, data() only reads them.

#include <QAbstractTableModel>
#include <QStringList>

#include <vector>

namespace tessellor {

class TextTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    TextTableModel(QStringList headings, std::vector<QStringList> rows, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QStringList headings_;
    std::vector<QStringList> rows_;
};

}  // namespace tessellor
