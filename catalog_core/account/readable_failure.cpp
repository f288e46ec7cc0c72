/*
 * Sorts a failure by its text alone, using the prefixes that KestrovaBackend::_request_json
 * writes, and returns a message key with the original text as detail. Those shared constants tie
 * the two sides together.
 */
#include "catalog_core/account/readable_failure.h"

#include "catalog_core/account/kestrova_backend_error.h"

#include <charconv>

namespace tessellor {

namespace {

// The sentence for an HTTP status the service answered with.
const char* message_for_status(int status) {
    // The first match wins; statuses that reach the end, such as 400 or 422, count as rejected.
    if (status == 401 || status == 403) return "service.error.not_allowed";
    if (status == 404) return "service.error.not_found";
    if (status == 408 || status == 429) return "service.error.busy";
    if (status >= 500) return "service.error.unavailable";
    return "service.error.rejected";
}

}  // namespace

ReadableFailure readable_failure(std::string_view error_text) {
    const std::string whole(error_text);
    if (error_text.starts_with(SERVICE_HTTP_ERROR_PREFIX)) {
        const std::string_view rest = error_text.substr(std::string_view(SERVICE_HTTP_ERROR_PREFIX).size());
        int status = 0;
        const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), status);
        // For "Kestrova backend HTTP 422: x" the status is 422 and end points at ": x". Without a
        // number after the prefix the text falls through and comes back unchanged.
        if (error == std::errc() && end != rest.data()) {
            // A refused e-mail or password says so, wherever it was refused.
            std::string_view service_text(end, static_cast<std::size_t>(rest.data() + rest.size() - end));
            if (service_text.starts_with(": ")) service_text.remove_prefix(2);
            // A temporary error object lends its own test, so the rule for refused credentials
            // stays in one place.
            if (KestrovaBackendError(whole, status, std::string(service_text)).is_invalid_credentials())
                return {"account.invalid_credentials", whole};
            return {message_for_status(status), whole};
        }
    }
    if (error_text.starts_with(SERVICE_CONNECTION_ERROR_PREFIX)) return {"service.error.unreachable", whole};
    if (error_text == SERVICE_BAD_REPLY_ERROR) return {"service.error.bad_reply", whole};
    return {whole, {}};
}

}  // namespace tessellor
