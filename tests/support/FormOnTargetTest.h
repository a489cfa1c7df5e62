#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/FormOnTarget.h"

// A test of the window's logic on the emulated target (TFormOnTarget): the logic's parts under
// short names, and the steps that most of its tests take, each checked to have failed nothing.
class TFormOnTargetTest : public ::testing::Test {
protected:
    // Reads a block as the Read tab does; target memory outside the screen holds the low byte of
    // each address.
    void Read(int address, int length)
    {
        Window.Read(address, length);
        ASSERT_EQ(Seat.Failures, std::vector<std::string>{});
    }

    // "Button2", as the skins run it.
    void Fill()
    {
        Window.Fill();
        ASSERT_EQ(Seat.Failures, std::vector<std::string>{});
    }

    void ReadAndFill(int address, int length)
    {
        Read(address, length);
        Fill();
    }

    // Each key typed into the grid, as a view hands typed characters on.
    static void Type(TStringGrid& grid, const std::string& keys)
    {
        for (const char key : keys)
            grid.TypeChar(key);
    }

    // Types hex digits into a cell of the hex grid, clicked first; two store its byte.
    void TypeHex(int col, int row, const std::string& digits)
    {
        Hex.ClickCell(col, row);
        Type(Hex, digits);
    }

    static std::pair<int, int> Cursor(const TStringGrid& grid) { return {grid.Col(), grid.Row()}; }

    TFormOnTarget Window;
    TFormLogic& Logic = Window.Logic;
    TRecordingSeat& Seat = Window.Seat;
    TStringGrid& Hex = Logic.HexGrid;
    TStringGrid& Chars = Logic.CharGrid;
    TMemBlock& Block = *Logic.MemBlock;
};
