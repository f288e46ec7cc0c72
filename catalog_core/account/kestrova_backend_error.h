#pragma once
// Every failure of the account service client. Its text is what the user sees.

#include <optional>
#include <stdexcept>
#include <string>

namespace tessellor {

// How the texts of the service's failures begin: an error reply ("Kestrova
// backend HTTP 422: " and the service's text), no connection, a reply that
// is not JSON. readable_failure.h turns them into sentences for the merchant.
inline constexpr const char* SERVICE_HTTP_ERROR_PREFIX = "Kestrova backend HTTP ";
inline constexpr const char* SERVICE_CONNECTION_ERROR_PREFIX = "Kestrova backend bağlantı hatası: ";
inline constexpr const char* SERVICE_BAD_REPLY_ERROR = "Kestrova backend geçersiz JSON yanıtı döndürdü.";

class KestrovaBackendError : public std::runtime_error {
public:
    explicit KestrovaBackendError(const std::string& message, std::optional<int> status_code = std::nullopt,
                                  std::string backend_message = {})
        : std::runtime_error(message), status_code(status_code), backend_message(std::move(backend_message)) {}

    // Status 400 with a message naming invalid (login) credentials, in any case.
    bool is_invalid_credentials() const;
    // A failure that may well not happen again: the request got no answer
    // (no connection, a connection dropped, a time-out), or the service was
    // busy or failing (status 429 or 5xx).
    bool is_passing() const {
        return unanswered || (status_code && (*status_code == 429 || *status_code >= 500));
    }

    // The HTTP status of an error reply; empty for every other failure.
    std::optional<int> status_code;
    // The service's own message for that status, whole; empty when none.
    std::string backend_message;
    // Set when the request got no answer for a passing reason (see is_passing).
    bool unanswered = false;
};

}  // namespace tessellor
