#pragma once
// The account dialogs: sign-in, sign-up, password reset and change, and the
// text shown for an account-service error.

#include <exception>
#include <string>

class QWidget;

namespace tessellor {

class ManagerApp;

void _account_sign_in_for_app(ManagerApp& app);
void _account_sign_up_for_app(ManagerApp& app, const std::string& email = {});
void _account_request_password_reset_for_app(ManagerApp& app, const std::string& email = {}, QWidget* parent = nullptr);
void _account_change_password_for_app(ManagerApp& app);

// account.invalid_credentials for a refused sign-in, else the error's own text.
std::string _account_error_text(const std::exception& error);

}  // namespace tessellor
