/*
 * Turns facts that the caller has gathered into a decision, and tries the exec where that decision
 * asks for it; a failed exec goes back through the same decision.
 */
#include "launcher/Front.h"

#include <unistd.h>

TFrontDecision DecideFront(const TFrontFacts& facts)
{
    if (!facts.NeedsPort)
        return {};
    if (facts.HelperExecutable)
        return TFrontDecision{.Action = TFrontAction::RunPrivileged};
    // Membership only picks the reason here: a member whose HelperExecutable is false gets
    // HelperClosed, anyone else NotInGroup.
    const TPortRefusal reason = facts.InGroup ? TPortRefusal::HelperClosed : TPortRefusal::NotInGroup;
    std::string words = PortRefusalReason(reason, TRefusalFacts{.Group = facts.Group, .HolderFile = facts.HelperFile});
    if (facts.Program == TFrontProgram::Window)
        return TFrontDecision{.Action = TFrontAction::RunWindowRefused,
                              .Reason = reason,
                              .Words = words + "; the window opens without the port"};
    return TFrontDecision{.Action = TFrontAction::Refuse, .Reason = reason, .Words = words};
}

TFrontDecision HandToPrivileged(TFrontFacts facts, char* const* arguments, char* const* environment)
{
    if (DecideFront(facts).Action == TFrontAction::RunPrivileged) {
        execve(facts.HelperFile.c_str(), arguments, environment);
        // Reached only when execve failed; clearing the flag in this by-value copy makes the
        // second decision a refusal instead of RunPrivileged again.
        facts.HelperExecutable = false;
    }
    return DecideFront(facts);
}

bool MayExecute(const std::string& file)
{
    // A missing file also gives false.
    return access(file.c_str(), X_OK) == 0;
}
