#pragma once

// The window's thread as a single-threaded COM apartment, while this lives. Assistive technology
// reaches the grid windows' accessible objects through COM: from another process, its calls
// then come through the thread's messages, one at a time, to the thread that owns the windows.
// Where COM cannot start, the windows work as ever and only their accessible objects are
// refused.
class TComApartment {
public:
    TComApartment();
    ~TComApartment();
    TComApartment(const TComApartment&) = delete;
    TComApartment& operator=(const TComApartment&) = delete;

private:
    bool Entered = false;
};
