#pragma once
// Starting the program anew after the interface language changed: the window
// asks for it, and the entry starts the new copy once this one has let go of
// its single-instance lock.

namespace tessellor {

void request_restart_after_exit();
bool restart_requested();
// Starts the program's own executable with the same arguments, detached.
bool start_program_again();

}  // namespace tessellor
