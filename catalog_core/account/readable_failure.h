#pragma once
// What the merchant reads when the account service, or the store channel that
// runs through it, fails: one sentence that says what failed and what to do,
// and the technical detail (the HTTP status and the service's own text) for
// the activity row and the details button. A failure text that is already a
// sentence of the program's comes back as it is, without detail.

#include <string>
#include <string_view>

namespace tessellor {

struct ReadableFailure {
    std::string message;  // a message key or phrase for the text lookup, or the text itself
    std::string detail;   // empty when the message says everything
};

ReadableFailure readable_failure(std::string_view error_text);

}  // namespace tessellor
