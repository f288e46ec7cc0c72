#pragma once
// Every failure of the account service client. Its text is what the user sees.

#include <optional>
#include <stdexcept>
#include <string>

namespace tessellor {

class KestrovaBackendError : public std::runtime_error {
public:
    explicit KestrovaBackendError(const std::string& message, std::optional<int> status_code = std::nullopt,
                                  std::string backend_message = {})
        : std::runtime_error(message), status_code(status_code), backend_message(std::move(backend_message)) {}

    // Status 400 with a message naming invalid (login) credentials, in any case.
    bool is_invalid_credentials() const;

    // The HTTP status of an error reply; empty for every other failure.
    std::optional<int> status_code;
    // The service's own message for that status, whole; empty when none.
    std::string backend_message;
};

}  // namespace tessellor
