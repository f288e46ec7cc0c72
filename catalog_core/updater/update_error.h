#pragma once
// The one error of the updater. Its message is English and meant for logs;
// the update windows show texts of their own.

#include <stdexcept>
#include <string>

namespace tessellor {

class UpdateError : public std::runtime_error {
public:
    explicit UpdateError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace tessellor
