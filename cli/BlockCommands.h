#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "memblock/BlockFile.h"
#include "memblock/BlockSearch.h"

// The commands of the command line that work on a block file: finding a pattern in one, and
// telling how a read differs from one.

// The address as the command line writes it: "0x" and four upper-case hexadecimal digits.
std::string CliAddressText(std::uint16_t address);

// The block that the file names holds in Format, raw bytes from RawStart; EBadArgument naming the
// file and what is wrong with it.
TBlockImage ReadNamedBlockFile(const std::string& name, TBlockFileFormat Format, std::uint16_t RawStart);

// Writes the target address of each match of Pattern in Image, one a line, in address order;
// ENotFound where there is none.
void WriteMatches(const TBlockImage& Image, const TSearchPattern& Pattern, std::ostream& out);

// Writes each address that both blocks hold whose bytes differ, one a line, with the byte before
// and the byte after as two hex digits each: "0x1005 05 06".
void WriteChanges(const TBlockImage& Before, const TBlockImage& After, std::ostream& out);
