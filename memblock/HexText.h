#pragma once

#include <cstdint>
#include <span>
#include <string>

// The hexadecimal texts that the views show, in upper-case digits.

// A byte as exactly two digits: 0x0A gives "0A".
std::string ByteHex(std::uint8_t value);

// Bytes as their two digits each, one blank between them: "4D 45 4C".
std::string BytesHex(std::span<const std::uint8_t> bytes);

// A number as at least `digits` digits, zero-padded: 0x10000 with 6 gives "010000".
std::string PaddedHex(std::uint32_t value, int digits);

// A signed distance with its sign and no leading zeros: 16 gives "+10", -1 gives "-1".
std::string SignedHex(int value);
