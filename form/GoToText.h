#pragma once

#include <string>
#include <string_view>

#include "memblock/MemBlock.h"

// The texts of going to an address: the question and the refusal of an address outside the
// block, both naming the block's first and last address in the window's notation ("$1000").

// "Address from $1000 to $13FF ("$" starts a hexadecimal number):"
std::string GoToPrompt(const TMemBlock& block);

// "Address <typed> is outside the block, which holds $1000 to $13FF" (or "which is empty").
std::string OutsideBlockText(std::string_view typed, const TMemBlock& block);
