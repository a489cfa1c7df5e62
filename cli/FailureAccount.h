#pragma once

#include <optional>
#include <string>

#include "link/FailedWait.h"
#include "remote/Remote64.h"

// What the link and the command tell of the last failure of a connection: the wait that ran
// out, or the answer that refused the command. It outlives the connection that fills it, so
// that the command line can tell it after that connection is released.
struct TFailureAccount {
    std::optional<TFailedWait> Wait;
    std::optional<TRefusal> Refusal;

    // Lets `remote` tell this account of its failures.
    void Listen(TRemote64& remote);

    // The failure in plain words, one line, for the link's exception that ended the command;
    // `deadline` says whether that was the command's deadline. Empty where nothing was told.
    std::string Line(bool deadline) const;
};
