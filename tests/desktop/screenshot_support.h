#pragma once
// Saving windows as PNG files in the build folder (build/screenshots/, or
// TL_SCREENSHOT_DIR), so that they can be looked at.

#include <QPainter>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tessellor::testing {

inline std::filesystem::path screenshot_dir() {
    if (const char* dir = std::getenv("TL_SCREENSHOT_DIR")) return dir;
    return std::filesystem::current_path().parent_path() / "screenshots";
}

inline void save_pixmap(const QPixmap& shot, const std::string& name) {
    std::filesystem::create_directories(screenshot_dir());
    const auto path = screenshot_dir() / (name + ".png");
    ASSERT_FALSE(shot.isNull()) << name;
    ASSERT_TRUE(shot.save(QString::fromStdString(path.string()))) << path;
}

inline void save_screenshot(QWidget* widget, const std::string& name) { save_pixmap(widget->grab(), name); }

// The window with another window over it, drawn where it stands on the screen.
inline void save_screenshot_over(QWidget* window, QWidget* top, const std::string& name) {
    QPixmap shot = window->grab();
    {
        QPainter painter(&shot);
        painter.drawPixmap(top->frameGeometry().topLeft() - window->mapToGlobal(QPoint(0, 0)), top->grab());
    }
    save_pixmap(shot, name);
}

}  // namespace tessellor::testing
