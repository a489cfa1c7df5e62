// Saving the block to a file and loading it back through the window's logic, without any
// window: the file as a skin hands it over (the system's path and the name that messages show),
// the start address that raw bytes ask for, a refused file named as the skin shows it, and a
// save before an edited block is given up. Real files in a folder of the test's own.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "memblock/IntelHex.h"
#include "support/FormOnTargetTest.h"
#include "support/TempFolder.h"

namespace {

using TTexts = std::vector<std::string>;

class BlockFilesLogic : public TFormOnTargetTest {
protected:
    // A file of the test's folder, shown under another name than its path, so that a message
    // that names it shows which of the two it took.
    TChosenFile File(const std::string& name, TBlockFileFormat format) const
    {
        return TChosenFile{Folder / name, "shown " + name, format};
    }

    void WriteFile(const std::string& name, const std::string& contents) const
    {
        std::ofstream(Folder / name, std::ios::binary) << contents;
    }

    std::string ReadFile(const std::string& name) const
    {
        std::ifstream file(Folder / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    void Save()
    {
        Seat.RunGuarded([this] { Logic.SaveBlock(); });
    }
    void Load()
    {
        Seat.RunGuarded([this] { Logic.LoadBlock(); });
    }

    TTempFolder Temp{"block-files-logic"};
    const std::filesystem::path& Folder = Temp.Path;
};

struct TRoundTripCase {
    TBlockFileFormat Format;
    const char* StartTyped; // the start address that loading raw bytes asks for
    std::uint16_t LoadedStart;
    TTexts Asked;
};

class SaveAndLoadLogic : public BlockFilesLogic, public ::testing::WithParamInterface<TRoundTripCase> {};

TEST_P(SaveAndLoadLogic, GiveTheEditedBlockBackAsTheNextFillShows)
{
    ReadAndFill(0x1000, 300);
    TypeHex(2, 1, "4d");
    const TBlockImage saved = Block.GetImage();
    Seat.SaveChoice = File("block", GetParam().Format);
    Save();
    EXPECT_EQ(Seat.Failures, TTexts{});
    EXPECT_EQ(ReadFile("block"), WriteBlockFile(saved, GetParam().Format));
    EXPECT_FALSE(Block.History.Modified());

    ReadAndFill(0x2000, 20);
    Seat.Asked.clear();
    Seat.LoadChoice = File("block", GetParam().Format);
    Seat.Number = GetParam().StartTyped;
    Load();
    EXPECT_EQ(Seat.Failures, TTexts{});
    EXPECT_EQ(Seat.Asked, GetParam().Asked);
    EXPECT_EQ(Block.GetImage(), (TBlockImage{GetParam().LoadedStart, saved.Bytes}));
    EXPECT_EQ(Seat.State->GridsDimmed, true) << "the grids show the earlier block until Button2";
    Window.Fill();
    EXPECT_EQ(Logic.HexGrid.Cell(2, 1), "4D");
}

INSTANTIATE_TEST_SUITE_P(
    Formats, SaveAndLoadLogic,
    ::testing::Values(TRoundTripCase{TBlockFileFormat::IntelHex, "", 0x1000, {"load file"}},
                      // Raw bytes: the start address in the window's rules, its low 16 bits.
                      TRoundTripCase{TBlockFileFormat::RawBytes, "$12344", 0x2344, {"load file", "Load raw bytes"}}));

TEST_F(BlockFilesLogic, ARefusedFileIsNamedAsTheSkinShowsItAndLeavesTheBlockAsItWas)
{
    ReadAndFill(0x1000, 40);
    TypeHex(3, 1, "ee");
    const TBlockImage before = Block.GetImage();
    WriteFile("bad.hex", ":0430000001020304C1\n:00000001FF\n");
    Seat.LoadChoice = File("bad.hex", TBlockFileFormat::IntelHex);
    Load();
    EXPECT_EQ(Seat.Failures, TTexts{"Cannot load 'shown bad.hex': line 1: bad checksum 0xC1, expected 0xC2."});
    Seat.Failures.clear();
    Seat.LoadChoice = File("missing.hex", TBlockFileFormat::IntelHex);
    Load();
    ASSERT_EQ(Seat.Failures.size(), 1u);
    EXPECT_EQ(Seat.Failures[0].rfind("Cannot load 'shown missing.hex': ", 0), 0u) << Seat.Failures[0];
    EXPECT_EQ(Block.GetImage(), before);
    EXPECT_TRUE(Block.History.Modified());
    EXPECT_EQ(Seat.Asked, (TTexts{"load file", "load file"})) << "a refused file costs no question";

    Seat.Failures.clear();
    Seat.SaveChoice = File("missing/block.hex", TBlockFileFormat::IntelHex);
    Save();
    ASSERT_EQ(Seat.Failures.size(), 1u);
    EXPECT_EQ(Seat.Failures[0].rfind("Cannot save 'shown missing/block.hex': ", 0), 0u) << Seat.Failures[0];
    EXPECT_TRUE(Block.History.Modified());
}

// Saving first, before a read or a load replaces an edited block or the window closes: the block
// goes only once it has been saved.
TEST_F(BlockFilesLogic, SaveFirstGivesTheBlockUpOnlyOnceItIsSaved)
{
    ReadAndFill(0x1000, 32);
    TypeHex(2, 1, "ab");
    const TBlockImage edited = Block.GetImage();
    Seat.Answer = TSaveAnswer::Save;

    // A cancelled save and a failed one stay.
    EXPECT_FALSE(Logic.MayClose());
    Seat.SaveChoice = File("missing/block.hex", TBlockFileFormat::IntelHex);
    EXPECT_FALSE(Logic.MayClose());
    EXPECT_EQ(Seat.Failures.size(), 1u);
    Window.Read(0x3000, 20);
    EXPECT_EQ(Block.GetImage(), edited);

    Seat.Failures.clear();
    Seat.Asked.clear();
    Seat.SaveChoice = File("block.hex", TBlockFileFormat::IntelHex);
    WriteFile("new.hex", WriteIntelHex({0x3000, std::vector<std::uint8_t>(20, 0x5A)}));
    Seat.LoadChoice = File("new.hex", TBlockFileFormat::IntelHex);
    Load();
    EXPECT_EQ(Seat.Failures, TTexts{});
    EXPECT_EQ(Seat.Asked, (TTexts{"load file", "save changes", "save file"}));
    EXPECT_EQ(ReadFile("block.hex"), WriteIntelHex(edited));
    EXPECT_EQ(Block.StartAddress, 0x3000);
    EXPECT_TRUE(Logic.MayClose());
}

} // namespace
