#include "memblock/BlockFile.h"

#include "memblock/HexDump.h"
#include "memblock/IntelHex.h"

std::string WriteBlockFile(const TBlockImage& Image, TBlockFileFormat Format)
{
    if (Format == TBlockFileFormat::IntelHex)
        return WriteIntelHex(Image);
    if (Format == TBlockFileFormat::HexDump)
        return WriteHexDump(Image);
    CheckFitsBlock(Image);
    return {Image.Bytes.begin(), Image.Bytes.end()};
}

TBlockImage ReadBlockFile(std::string_view Contents, TBlockFileFormat Format, std::uint16_t RawStartAddress)
{
    if (Format == TBlockFileFormat::IntelHex)
        return ReadIntelHex(Contents);
    if (Format == TBlockFileFormat::HexDump)
        return ReadHexDump(Contents);
    // The size is checked before the bytes are copied, so that a large file costs nothing.
    if (Contents.size() > MemBlockCapacity)
        throw EBlockFormat("The file holds " + std::to_string(Contents.size())
                           + " bytes, more than the block's " + std::to_string(MemBlockCapacity));
    return {RawStartAddress, {Contents.begin(), Contents.end()}};
}
