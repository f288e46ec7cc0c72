#pragma once
// Handing addresses to the default browser and the mail program.

#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace tessellor {

class ManagerApp;

// Opens the trimmed address in the default browser (a mailto: address in the
// mail program). An empty address opens nothing and gives false; an address
// other than https or mailto, and a request nothing could open, show the link
// error box over parent (with the address to copy) and give false.
bool _open_external_link_for_app(const std::string& address, QWidget* parent = nullptr);
// The address as it is handed to the browser or the mail program: https and
// mailto only, blanks and letters outside ASCII percent-encoded; nothing for
// any other address.
std::optional<std::string> openable_link(const std::string& address);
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
