/*
 * Builds a three-column model over plain rows and records what Qt's model tester reports about the
 * models under test. Rows are shared and immutable, so a test changes one by supplying a new row.
 * Capturing works by replacing the process-wide Qt message handler while a ModelTesterFindings
 * object lives. Keep one such object at a time, call watch() before changing the model, then read
 * findings().
 */
#pragma once
// A small prepared list for the tests of the list infrastructure, and the
// item-model tester with its findings collected instead of printed.

#include "desktop/lists/list_proxy.h"
#include "desktop/lists/prepared_list_model.h"

#include <QAbstractItemModelTester>
#include <QtGlobal>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tessellor::testing {

struct FruitRow {
    std::string id;
    std::string name;
    int weight = 0;
    bool flagged = false;
    // Compares all four fields, so rows with the same id but different weights are unequal.
    bool operator==(const FruitRow&) const = default;
};

using FruitModel = PreparedListModel<FruitRow>;

// Without a parent, the caller must delete the returned model.
inline FruitModel* make_fruit_model(QObject* parent = nullptr) {
    FruitModel::Columns columns = {
        {{"pick", "common.select", 42, Qt::AlignCenter, false, true}, nullptr, nullptr, nullptr},
        {{"name", "Ürün", 120, Qt::AlignLeft | Qt::AlignVCenter, true},
         [](const FruitRow& r) { return QString::fromStdString(r.name); }, nullptr,
         [](const FruitRow& r) { return std::string_view(r.name); }},
        {{"weight", "Stok", 60, Qt::AlignCenter}, [](const FruitRow& r) { return QString::number(r.weight); },
         [](const FruitRow& r) { return std::int64_t{r.weight}; }, nullptr},
    };
    auto* model = new FruitModel(std::move(columns), [](const FruitRow& r) { return r.flagged; }, parent);
    model->set_highlight_colour(QColor("#FFF2CC"));
    return model;
}

inline std::shared_ptr<const FruitRow> fruit(std::string id, std::string name, int weight, bool flagged = false) {
    return std::make_shared<const FruitRow>(FruitRow{std::move(id), std::move(name), weight, flagged});
}

// The tester's findings of every model it watches, gathered from its warnings.
class ModelTesterFindings {
public:
    ModelTesterFindings() {
        // Set before the handler is installed, because the handler captures nothing and reaches
        // this object only through instance().
        instance() = this;
        previous_ = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            // Both conditions must hold: a debug message containing "FAIL" still goes to the
            // earlier handler, as does a warning without it.
            const bool finding = (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) &&
                                 message.contains(QStringLiteral("FAIL"));
            if (!finding) {
                if (instance()->previous_) instance()->previous_(type, context, message);
                return;
            }
            // Qt may call the handler from whichever thread logs the message.
            std::lock_guard guard(instance()->lock_);
            instance()->findings_.push_back(message.toStdString());
        });
    }
    ~ModelTesterFindings() {
        // Restored before instance() is cleared; in the reverse order, a message arriving in
        // between would dereference null.
        qInstallMessageHandler(previous_);
        instance() = nullptr;
    }
    ModelTesterFindings(const ModelTesterFindings&) = delete;
    ModelTesterFindings& operator=(const ModelTesterFindings&) = delete;

    void watch(QAbstractItemModel* model) {
        // Warning mode reports a failed check through the message handler instead of aborting the
        // program.
        testers_.push_back(std::make_unique<QAbstractItemModelTester>(
            model, QAbstractItemModelTester::FailureReportingMode::Warning));
    }
    std::vector<std::string> findings() const {
        std::lock_guard guard(lock_);
        return findings_;
    }

private:
    static ModelTesterFindings*& instance() {
        static ModelTesterFindings* current = nullptr;
        return current;
    }
    mutable std::mutex lock_;
    std::vector<std::string> findings_;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers_;
    QtMessageHandler previous_ = nullptr;
};

}  // namespace tessellor::testing
