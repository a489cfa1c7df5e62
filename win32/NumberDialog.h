#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "form/FindQuestion.h"

// The small modal dialog that asks for a number: the title and the prompt that the window's logic
// gives, one edit, OK and Cancel. It gives the text typed on OK, nothing on Cancel or on closing.
// The logic converts the text, so that the dialog checks nothing itself.
std::optional<std::wstring> AskNumberDialog(HWND owner, const std::wstring& title, const std::wstring& prompt);

// The dialog's items, by their identifiers (as GetDlgItem finds them).
enum TNumberDialogItem : int { NumberDialogPrompt = 100, NumberDialogEdit = 101 };

// The small modal dialog of Find's question (FindBox), built as the number's is: the prompt, the
// edit, the choice of hex bytes or a text, the case of a text, OK and Cancel. It opens with
// `last` and gives the answer on OK (its text already crossed to Latin-1), nothing on Cancel or
// on closing.
std::optional<TFindAnswer> AskFindDialog(HWND owner, const TFindAnswer& last);

enum TFindDialogItem : int {
    FindDialogPrompt = 110,
    FindDialogEdit = 111,
    FindDialogHex = 112,
    FindDialogText = 113,
    FindDialogCase = 114,
};
