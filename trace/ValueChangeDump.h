#pragma once

#include <string>
#include <string_view>

#include "trace/PortTrace.h"

// A port trace as a value change dump (IEEE 1364 VCD), the file that waveform viewers open: one
// 1-bit wire per line of the connector, named by the line (D0 to D7, Strobe, AutoFeed, Init,
// SelectIn, Error, Select, PaperEnd, Acknowledge, Busy) and listed by pin, at the level on the
// connector (Strobe, AutoFeed, SelectIn and Busy are the opposite of their register bits), and
// unknown (x) until an access shows it. Time runs in nanoseconds from the trace's start to its
// end. Two changes that the clock puts into one nanosecond stand one nanosecond apart, so that
// each keeps its own moment. `comment` goes into the header, each line of it as it is except
// for bytes that a reader could take for more than text.
//
// Finishes the trace's time if it is still running.
std::string ValueChangeDump(TPortTrace& trace, std::string_view comment);
