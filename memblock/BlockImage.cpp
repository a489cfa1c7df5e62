#include "memblock/BlockImage.h"

void CheckFitsBlock(const TBlockImage& Image)
{
    if (Image.Bytes.size() > MemBlockCapacity)
        throw std::length_error("An image of " + std::to_string(Image.Bytes.size())
                                + " bytes does not fit the block: it holds at most "
                                + std::to_string(MemBlockCapacity) + " bytes");
}

EBlockFormat::EBlockFormat(int Line, const std::string& What)
    : std::runtime_error("line " + std::to_string(Line) + ": " + What), LineNumber(Line)
{
}

EBlockFormat::EBlockFormat(const std::string& What) : std::runtime_error(What) {}
