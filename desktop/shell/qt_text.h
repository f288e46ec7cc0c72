#pragma once
// UTF-8 std::string <-> QString at the widget boundary.

#include <QString>

#include <string>

namespace tessellor {

inline QString qs(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
inline std::string ss(const QString& s) { return s.toUtf8().toStdString(); }

}  // namespace tessellor

namespace tessellor {

// Texts of buttons, tabs and group-box captions: "&" would mark a keyboard
// mnemonic there, so it is doubled, and undoubled again when read back.
inline QString button_text(const std::string& s) { return qs(s).replace('&', QStringLiteral("&&")); }
inline std::string text_of_button(const QString& s) { return ss(QString(s).replace(QStringLiteral("&&"), QStringLiteral("&"))); }

}  // namespace tessellor
