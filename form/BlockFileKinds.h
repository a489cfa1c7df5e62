#pragma once

#include <array>

#include "memblock/BlockFile.h"

// The block files that the window saves and loads: each format with its entry in the file
// dialogs' list of types and the suffix that a saved file's name gets where it has none.
struct TBlockFileKind {
    TBlockFileFormat Format;
    const char* Filter;
    const char* Suffix;
};

// Intel HEX first: the dialogs start with it.
inline constexpr std::array<TBlockFileKind, 2> WindowBlockFileKinds{{
    {TBlockFileFormat::IntelHex, "Intel HEX (*.hex *.ihx)", "hex"},
    // Raw bytes are found under any name.
    {TBlockFileFormat::RawBytes, "Raw bytes (*.bin *)", "bin"},
}};

// The titles of the file dialogs that save the block and load it.
inline constexpr const char* SaveBlockTitle = "Save block";
inline constexpr const char* LoadBlockTitle = "Load block";
