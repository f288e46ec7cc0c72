#pragma once
// Starting the program anew after the interface language changed: the window
// asks for it, and the entry starts the new copy once this one has let go of
// its single-instance lock.

#include <functional>

namespace tessellor {

void request_restart_after_exit();
bool restart_requested();
// Starts the program's own executable with the same arguments, detached.
bool start_program_again();
// After the event loop, once the single-instance lock is released: starts
// the new copy when a restart was asked for (through start). A copy that
// cannot be started is reported in an error box, so the program never just
// vanishes; the language choice is saved and applies at the next start.
// Clears the request. False only when a requested start failed.
bool finish_requested_restart(const std::function<bool()>& start = start_program_again);

}  // namespace tessellor
