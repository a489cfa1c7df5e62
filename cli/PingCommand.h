#pragma once

#include <ostream>

#include "remote/Remote64.h"

// ping: asks for the port and runs the opening handshake alone, and writes to `out` how long the
// target took to answer it. A target that does not answer fails as every command does.
void RunPing(TRemote64& remote, std::ostream& out);
