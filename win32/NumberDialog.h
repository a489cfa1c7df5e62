#pragma once

#include <windows.h>

#include <optional>
#include <string>

// The small modal dialog that asks for a number: the title and the prompt that the window's logic
// gives, one edit, OK and Cancel. It gives the text typed on OK, nothing on Cancel or on closing.
// The logic converts the text, so that the dialog checks nothing itself.
std::optional<std::wstring> AskNumberDialog(HWND owner, const std::wstring& title, const std::wstring& prompt);

// The dialog's items, by their identifiers (as GetDlgItem finds them).
enum TNumberDialogItem : int { NumberDialogPrompt = 100, NumberDialogEdit = 101 };
