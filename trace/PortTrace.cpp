#include "trace/PortTrace.h"

#include <algorithm>

TPortTrace::TPortTrace(std::size_t capacity) : Room(std::max<std::size_t>(capacity, 1)) {}

void TPortTrace::Grow()
{
    Room.resize(Room.size() * 2);
}
