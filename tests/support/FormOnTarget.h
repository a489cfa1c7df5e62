#pragma once

#include <memory>
#include <string>

#include "emulator/EmulatedPort.h"
#include "form/FormLogic.h"
#include "support/RecordingSeat.h"

// The window's logic on the emulated target, with the pauses replaced, through a recording seat:
// the window as the tests of its logic see it. The logic has been created (FormCreate) as a
// window creates it.
struct TFormOnTarget {
    TFormOnTarget() { Logic.FormCreate(); }

    // A command of the tabs, as its button runs it.
    void Run(TFormCommand command) { Logic.RunCommand(command); }

    // Reads a block as the Read tab does; target memory outside the screen holds the low byte of
    // each address. A failure stays in Seat.Failures.
    void Read(int address, int length)
    {
        Seat.Edits[TFormEdit::ReadAddress] = std::to_string(address);
        Seat.Edits[TFormEdit::ReadLength] = std::to_string(length);
        Run(TFormCommand::Read);
    }

    // "Button2", as the skins run it: inside the error display.
    void Fill()
    {
        Seat.RunGuarded([this] { Logic.Button2Click(); });
    }

    void ReadAndFill(int address, int length)
    {
        Read(address, length);
        Fill();
    }

    TEmulatedPort Port;
    TRecordingSeat Seat;
    TFormLogic Logic{Seat, [this] { return std::make_unique<TRemote64>(Port, [](int) {}); }};
};
