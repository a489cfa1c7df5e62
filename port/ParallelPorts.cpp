/*
 * Turns a user's or the environment's text into a port base and admits it only if it is one of the
 * parallel ports known here. The list joins the fixed legacy bases with what the kernel reports
 * under the proc tree. A named base is parsed first and then checked against that list, and either
 * step refuses by throwing EPortChoice. No state is kept between calls, so the caller builds the
 * list and passes it in.
 */
#include "port/ParallelPorts.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>

#include "numbers/Digits.h"

namespace {

#if !defined(_WIN32)
// The first number of a base-addr file ("888\t1912"): the port's base. Nothing for anything else.
bool ReadBase(const std::filesystem::path& file, std::uint16_t& base)
{
    std::ifstream in(file);
    long long value = -1;
    // Reading stops at the tab, so "888\t1912" gives 888. The wide signed type lets a negative or
    // too large number be refused here rather than wrap in the cast below.
    if (!(in >> value) || value < 0 || value > HighestPortBase)
        return false;
    base = static_cast<std::uint16_t>(value);
    return true;
}

// The ports that the kernel lists under the proc tree at `procRoot`, by their names.
std::vector<TParallelPort> KernelsPorts(const std::filesystem::path& procRoot)
{
    std::vector<TParallelPort> listed;
    std::error_code error;
    const std::filesystem::path folder = procRoot / "sys" / "dev" / "parport";
    // With `error` given, a folder that cannot be opened yields an end iterator instead of an
    // exception, and the list stays empty.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        std::uint16_t base = 0;
        if (name.rfind("parport", 0) == 0 && ReadBase(entry.path() / "base-addr", base))
            listed.push_back({base, name, false});
    }
    // Directory order is unspecified. Names compare as text, so "parport10" comes before
    // "parport2".
    std::sort(listed.begin(), listed.end(), [](const auto& a, const auto& b) { return a.Name < b.Name; });
    return listed;
}
#endif

// The value of `digits` in `radix` while it stays within HighestPortBase; nothing for an empty
// text, a character that is no digit, or a larger number.
std::optional<std::uint16_t> PortBaseDigits(std::string_view digits, unsigned radix)
{
    if (digits.empty())
        return std::nullopt;
    unsigned value = 0;
    for (const char c : digits) {
        const auto digit = DigitValueOf(c, radix);
        if (!digit)
            return std::nullopt;
        // Checking after each digit keeps the product far from overflow: at most 65533 * 16 + 15.
        // "65534" passes as 6553 and fails on its last digit.
        value = value * radix + *digit;
        if (value > HighestPortBase)
            return std::nullopt;
    }
    return static_cast<std::uint16_t>(value);
}

} // namespace

std::uint16_t ParsePortBase(std::string_view text)
{
    std::optional<std::uint16_t> base;
    // Without a prefix the digits are decimal: "378" means 0x17A, while "$378" means 888.
    if (text.starts_with('$'))
        base = PortBaseDigits(text.substr(1), 16);
    else if (text.starts_with("0x") || text.starts_with("0X"))
        base = PortBaseDigits(text.substr(2), 16);
    else
        base = PortBaseDigits(text, 10);
    if (!base)
        throw EPortChoice("'" + std::string(text) + "' is no port base: give a number from 0 to "
                          + PortBaseText(HighestPortBase) + ", decimal, or hexadecimal after $ or 0x");
    return *base;
}

std::vector<TParallelPort> ParallelPorts(const std::filesystem::path& procRoot)
{
#if defined(_WIN32)
    static_cast<void>(procRoot);
    const std::vector<TParallelPort> listed;
#else
    const std::vector<TParallelPort> listed = KernelsPorts(procRoot);
#endif

    std::vector<TParallelPort> ports;
    for (const std::uint16_t base : LegacyPortBases) {
        const auto found = std::find_if(listed.begin(), listed.end(), [base](const auto& p) { return p.Base == base; });
        ports.push_back({base, found == listed.end() ? std::string() : found->Name, true});
    }
    // The test also sees ports appended by this loop, so of two listed entries with one base only
    // the first by name stays.
    for (const TParallelPort& port : listed)
        if (std::none_of(ports.begin(), ports.end(), [&port](const auto& p) { return p.Base == port.Base; }))
            ports.push_back(port);
    return ports;
}

std::uint16_t CheckParallelPort(std::uint16_t base, const std::vector<TParallelPort>& ports)
{
    // This comes before the search because `ports` may itself hold such a base, listed by the
    // kernel.
    if (base < LowestPortBase)
        throw EPortChoice("The I/O ports at " + PortBaseText(base) + " belong to the system board (DMA, interrupt and "
                          "timer chips, keyboard, clock), not to a parallel port: a port that the kernel lists below "
                          + PortBaseText(LowestPortBase) + ", such as a USB adapter's at 0, has no I/O registers");
    std::vector<TParallelPort> drivable;
    std::copy_if(ports.begin(), ports.end(), std::back_inserter(drivable), [](const auto& port) { return port.Drivable(); });
    if (std::any_of(drivable.begin(), drivable.end(), [base](const auto& port) { return port.Base == base; }))
        return base;
    std::string known;
    // Three ports read "0x378, 0x278 and 0x3BC".
    for (std::size_t i = 0; i < drivable.size(); ++i)
        known += (i == 0 ? "" : i + 1 == drivable.size() ? " and " : ", ") + PortBaseText(drivable[i].Base);
    throw EPortChoice("The I/O ports at " + PortBaseText(base) + " are no parallel port: the parallel ports here are "
                      + known);
}

std::string PortBaseText(std::uint16_t base)
{
    // The longest text, "0xFFFF", takes seven characters with its terminator.
    char text[8];
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(base));
    return text;
}

std::uint16_t WindowPortBase(std::optional<std::string_view> named, const std::vector<TParallelPort>& ports)
{
    // Only an unset variable gives the default; one set to an empty text is refused by
    // ParsePortBase.
    if (!named)
        return DefaultPortBase;
    return CheckParallelPort(ParsePortBase(*named), ports);
}
