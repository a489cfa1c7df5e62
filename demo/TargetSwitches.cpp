#include "demo/TargetSwitches.h"

#include "protocol/SyncSteps.h"

std::vector<TSilentStep> SilentStepChoices()
{
    std::vector<TSilentStep> choices{{0, "answers every handshake"}};
    for (const TSyncWait& wait : SyncWaits)
        choices.push_back({wait.Step, std::string(wait.Silence) + " (step " + std::to_string(wait.Step) + ")"});
    return choices;
}

void ApplySwitches(const TTargetSwitches& switches, TTargetServer& target)
{
    TTargetFaults& faults = target.Faults;
    faults.SilentAtSyncStep = switches.SilentAtSyncStep;
    faults.ReadAnswer = switches.RefuseReads ? switches.ReadAnswer : ReadAcknowledge;
    faults.PrintAnswer = switches.RefusePrints ? switches.PrintAnswer : PrintAcknowledge;
    target.CountAfterEachRead.clear();
    if (switches.CountAfterRead)
        target.CountAfterEachRead.assign(CountedAddresses.begin(), CountedAddresses.end());
}

std::uint8_t FirstAnswerByte(std::uint8_t acknowledgement, std::uint8_t initial)
{
    return initial == acknowledgement ? static_cast<std::uint8_t>(initial + 1) : initial;
}

std::string ScreenRowBytes(const TTargetServer& target, int y)
{
    std::string row;
    for (int x = 0; x < ScreenColumns; ++x)
        row.push_back(static_cast<char>(target.ScreenCell(x, y)));
    return row;
}
