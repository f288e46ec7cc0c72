// Entry of the program.
#include <QApplication>
#include <QLabel>

#include "catalog_core/constants.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel label(QString::fromUtf8(tessellor::APP_TITLE));
    label.setWindowTitle(QString::fromUtf8(tessellor::APP_TITLE));
    label.resize(480, 200);
    label.show();
    return app.exec();
}
