#include "desktop/shell/external_links.h"

#include "catalog_core/base/constants.h"
#include "catalog_core/links/mail_link.h"
#include "catalog_core/text/unicode_text.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/qt_text.h"

#include <QDesktopServices>
#include <QUrl>

#include <mutex>
#include <optional>
#include <utility>

namespace tessellor {

namespace {

std::mutex& opener_lock() {
    static std::mutex lock;
    return lock;
}

UrlOpener& opener_slot() {
    static UrlOpener opener;
    return opener;
}

// Already encoded: the address is handed over byte for byte.
bool open_with_desktop_services(const std::string& address) {
    const QUrl url = QUrl::fromEncoded(QByteArray::fromStdString(address), QUrl::StrictMode);
    return url.isValid() && QDesktopServices::openUrl(url);
}

// What the user can copy when nothing opens the address: the mail address of
// a mailto: link, else the web address in its readable form.
std::string address_to_copy(const QUrl& url) {
    if (url.scheme() == "mailto") return ss(url.path(QUrl::FullyDecoded));
    return ss(url.toDisplayString());
}

}  // namespace

std::optional<std::string> openable_link(const std::string& address) {
    const QString text = qs(text::trim_space(address));
    if (text.isEmpty()) return std::nullopt;
    // Tolerant reading encodes blanks and letters outside ASCII (Turkish
    // letters in a path, a name in the subject) instead of refusing them;
    // "%" followed by two hex digits stays as it was encoded.
    const QUrl url(text, QUrl::TolerantMode);
    if (!url.isValid()) return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme == "https" && !url.host().isEmpty()) return ss(QString::fromLatin1(url.toEncoded()));
    if (scheme == "mailto" && !url.path().isEmpty()) return ss(QString::fromLatin1(url.toEncoded()));
    return std::nullopt;
}

UrlOpener set_url_opener(UrlOpener opener) {
    std::lock_guard guard(opener_lock());
    return std::exchange(opener_slot(), std::move(opener));
}

bool _open_external_link_for_app(const std::string& address, QWidget* parent) {
    const std::string trimmed = text::trim_space(address);
    if (trimmed.empty()) return false;
    const std::optional<std::string> link = openable_link(trimmed);
    if (!link) {
        // Only web pages over https and mail addresses are handed on.
        const std::string reason = ui_text("support.link_error.not_allowed", {{"address", trimmed}});
        showerror(parent, "support.link_error.title", ui_text("support.link_error.body", {{"error", reason}}));
        return false;
    }
    UrlOpener opener;
    {
        std::lock_guard guard(opener_lock());
        opener = opener_slot();
    }
    if (opener ? opener(*link) : open_with_desktop_services(*link)) return true;
    const QUrl url = QUrl::fromEncoded(QByteArray::fromStdString(*link));
    const std::string reason = ui_text("support.link_error.copy_address", {{"address", address_to_copy(url)}});
    showerror(parent, "support.link_error.title", ui_text("support.link_error.body", {{"error", reason}}));
    return false;
}

bool _open_mailto_for_app(const std::string& address, const std::string& subject, const std::string& body,
                          QWidget* parent) {
    return _open_external_link_for_app(mailto_address(address, subject, body), parent);
}

namespace {

TextParams version_params() { return {{"version", APP_VERSION}}; }

}  // namespace

bool _support_help_mail_for_app(ManagerApp& app) {
    return _open_mailto_for_app(KESTROVA_SUPPORT_EMAIL, ui_text("support.help.subject", version_params()),
                                ui_text("support.help.mail_body", version_params()), &app);
}

bool _support_problem_mail_for_app(ManagerApp& app) {
    return _open_mailto_for_app(KESTROVA_SUPPORT_EMAIL, ui_text("support.problem.subject", version_params()),
                                ui_text("support.problem.body", version_params()), &app);
}

bool _support_feedback_mail_for_app(ManagerApp& app) {
    return _open_mailto_for_app(KESTROVA_FEEDBACK_EMAIL, ui_text("support.feedback.subject"),
                                ui_text("support.feedback.body", version_params()), &app);
}

bool _support_security_mail_for_app(ManagerApp& app) {
    return _open_mailto_for_app(KESTROVA_SECURITY_EMAIL, ui_text("support.security.subject"),
                                ui_text("support.security.body"), &app);
}

}  // namespace tessellor
