#include "demo/TargetSwitches.h"

void ApplySwitches(const TTargetSwitches& switches, TTargetFaults& faults)
{
    faults.SilentAtSyncStep = switches.SilentAtSyncStep;
    faults.ReadAnswer = switches.RefuseReads ? switches.ReadAnswer : ReadAcknowledge;
    faults.PrintAnswer = switches.RefusePrints ? switches.PrintAnswer : PrintAcknowledge;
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
