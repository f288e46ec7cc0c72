#pragma once
// Handing addresses to the default browser and the mail program.

#include <functional>
#include <string>

class QWidget;

namespace tessellor {

class ManagerApp;

// Opens the trimmed address in the default browser (a mailto: address in the
// mail program). An empty address opens nothing and gives false; a refused
// request shows the link error box over parent and gives false.
bool _open_external_link_for_app(const std::string& address, QWidget* parent = nullptr);
// Opens "mailto:" with the encoded subject and body (mail_link.h).
bool _open_mailto_for_app(const std::string& address, const std::string& subject, const std::string& body = {},
                          QWidget* parent = nullptr);

// What opens an address: the desktop's URL services by default. Tests put a
// recorder in its place (nullptr restores the default); returns the previous one.
using UrlOpener = std::function<bool(const std::string& address)>;
UrlOpener set_url_opener(UrlOpener opener);

// The prepared mails of the support page, in the interface language.
bool _support_help_mail_for_app(ManagerApp& app);
bool _support_problem_mail_for_app(ManagerApp& app);
bool _support_feedback_mail_for_app(ManagerApp& app);
bool _support_security_mail_for_app(ManagerApp& app);

}  // namespace tessellor
