#pragma once

#include <string>

#include "memblock/BlockSearch.h"

// The question that Find asks, as both windows ask it: what to look for, typed as hex bytes or
// as a text, and whether a text's letters must match in case. Each skin shows it as a small
// dialog of these fields, with OK and Cancel, over the window.

// What the typed text stands for.
enum class TFindKind { HexBytes, Text };

// The answer: the text as typed (already crossed to Latin-1), what it stands for, and for a text
// whether its case must match.
struct TFindAnswer {
    std::string Text;
    TFindKind Kind = TFindKind::HexBytes;
    bool MatchCase = false;
    bool operator==(const TFindAnswer&) const = default;
};

// The dialog's title and fields; "&" marks a field's access key.
struct TFindQuestion {
    const char* Title;
    const char* Prompt;
    const char* HexChoice;
    const char* TextChoice;
    const char* CaseChoice;
};

inline constexpr TFindQuestion FindBox{
    "Find",
    "Find hex bytes (4D 45 ?? 4C, ?? for any byte) or a text:",
    "&Hex bytes",
    "&Text",
    "&Match case",
};

// The pattern that an answer asks for; std::invalid_argument, naming what is wrong, for hex
// bytes that are none, and for an empty text.
TSearchPattern PatternOf(const TFindAnswer& answer);
