#pragma once

#include <windows.h>

#include <utility>

// A handle of the system's that its holder owns: freed when the holder ends or takes another, so
// that a window's fonts, accelerators and windows go with it, also when its constructor fails
// once they exist. It reads as the handle itself, so that the calls that take one take it.
template <typename THandle, void (*Free)(THandle)>
class TOwnedHandle {
public:
    TOwnedHandle() = default;
    explicit TOwnedHandle(THandle handle) : Handle(handle) {}
    ~TOwnedHandle() { Reset(); }
    TOwnedHandle(const TOwnedHandle&) = delete;
    TOwnedHandle& operator=(const TOwnedHandle&) = delete;

    // Takes a new handle, freeing the one held.
    TOwnedHandle& operator=(THandle handle)
    {
        Reset();
        Handle = handle;
        return *this;
    }
    operator THandle() const { return Handle; }
    THandle Get() const { return Handle; }

    // Gives the handle up without freeing it: it has gone another way (a window destroyed).
    THandle Release() { return std::exchange(Handle, nullptr); }
    void Reset()
    {
        if (Handle != nullptr)
            Free(std::exchange(Handle, nullptr));
    }

private:
    THandle Handle = nullptr;
};

inline void FreeFont(HFONT font)
{
    DeleteObject(font);
}

inline void FreeAccelerators(HACCEL accelerators)
{
    DestroyAcceleratorTable(accelerators);
}

// A window of an object's own: let go of first (its object no longer answers its messages, see
// ObjectWindowProcedure), then destroyed with its children.
inline void FreeObjectWindow(HWND window)
{
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    DestroyWindow(window);
}

using TOwnedFont = TOwnedHandle<HFONT, &FreeFont>;
using TOwnedAccelerators = TOwnedHandle<HACCEL, &FreeAccelerators>;
using TOwnedObjectWindow = TOwnedHandle<HWND, &FreeObjectWindow>;
