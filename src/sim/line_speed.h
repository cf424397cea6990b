#pragma once

namespace sim {

// The bit rate the program set on the line; both ends of a pseudo-terminal share the settings.
// Gives 0 when it cannot be read.
int LineSpeed(int fd);

} // namespace sim
