#include "cli/FailureAccount.h"

void TFailureAccount::Listen(TRemote64& remote)
{
    remote.Talk.OnWaitFailed = [this](const TFailedWait& wait) { Wait = wait; };
    remote.OnRefused = [this](const TRefusal& refusal) { Refusal = refusal; };
}

std::string TFailureAccount::Line(bool deadline) const
{
    if (Wait)
        return DescribeFailedWait(*Wait);
    if (Refusal)
        return DescribeRefusal(*Refusal);
    // The only deadline that no wait meets is one that passes in a pause.
    if (deadline)
        return "the deadline passed while the command paused for the target, before the link waited again";
    return {};
}
