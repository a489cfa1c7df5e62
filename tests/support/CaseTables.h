#pragma once

#include <ostream>
#include <string>

// Tables of cases whose items carry a Name, which names each case in GoogleTest's output and in
// the test names. A test file whose cases live in its own namespace brings PrintTo in with
// `using ::PrintTo;` there, where GoogleTest looks for it.

template <typename TCase>
    requires requires(const TCase& item) { item.Name; }
void PrintTo(const TCase& item, std::ostream* out)
{
    *out << item.Name;
}

inline constexpr auto CaseName = [](const auto& info) { return std::string(info.param.Name); };
