#pragma once

#include <windows.h>

#include "grid/GridAccessibleEvents.h"
#include "grid/StringGrid.h"

class TStringGridWindow;
class TAccessibleGridWindow;

// What assistive technology finds of a grid window through Microsoft Active Accessibility, which
// every Windows has: a table (an IAccessible object for the window's client area) whose children
// are the grid's cells as simple elements, child id 1 and on row by row (grid/GridAccessibility),
// each named by its text as the window draws it. The fixed columns are row headers, the window's
// header rows column headers; the current cell is the selected child, and the focused one while
// the grid or its editor has the focus. Every answer is read from the grid when asked.
//
// The window owns this, answers its WM_GETOBJECT through it and hands it the grid's changes; it
// raises the events that a burst of changes calls for once the burst is over (at the end of the
// input that made it, or through a posted message of the window's) and only where someone
// listens. The object lives on while clients hold it; once the window goes, it answers every
// call with CO_E_OBJNOTCONNECTED.
class TGridWindowAccessibility {
public:
    // `tellMessage` is a message of the window's own that it answers with Tell().
    TGridWindowAccessibility(TStringGridWindow& window, UINT tellMessage);
    ~TGridWindowAccessibility();
    TGridWindowAccessibility(const TGridWindowAccessibility&) = delete;
    TGridWindowAccessibility& operator=(const TGridWindowAccessibility&) = delete;

    // The answer to WM_GETOBJECT for the client area (OBJID_CLIENT), with the message's flags.
    LRESULT Answer(WPARAM flags);

    // A change of the grid, from the window's change notification; cheap. During an input
    // message the events wait for TellWaiting, otherwise for the posted message.
    void Note(const TGridChange& change, bool duringInput);
    // The focus has come to the grid window itself, not to its editor: the current cell has it.
    void FocusCame(bool duringInput);
    // Raises the events that wait.
    void Tell();
    // Raises the events of every grid window of the thread whose events wait for the end of the
    // input being handled.
    static void TellWaiting();

private:
    void AskToTell(bool duringInput);
    void Raise(DWORD event, LONG child) const;

    TStringGridWindow& Window;
    const UINT TellMessage;
    TAccessibleGridWindow* Object = nullptr;
    TGridAccessibleEvents Events;
    bool FocusToTell = false;
    bool TellAsked = false;
};
