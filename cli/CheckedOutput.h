#pragma once

#include <ostream>
#include <string_view>

// Ends the output on `out`, which a failure calls `name`: flushes it and raises EOutputFailed
// where any write to it failed, so that output lost on a full disk, a closed stream or a pipe
// whose reader has gone never passes for success. Call it after the last write.
void FinishOutput(std::ostream& out, std::string_view name);
