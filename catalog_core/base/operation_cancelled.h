#pragma once
// The end of a long task that the user cancelled. It is not an error: tasks
// catch it apart from failures and show its text in their activity row only.

#include <stdexcept>

namespace tessellor {

class OperationCancelled : public std::runtime_error {
public:
    // The text is the interface-language form of the cancel sentence.
    OperationCancelled();
};

}  // namespace tessellor
