#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The parallel ports that a program of the tool may reach, and no other I/O ports: the three
// legacy bases, and the ports that the kernel lists under sys/dev/parport (an add-in card's
// registers sit wherever the system put them, such as 0xD000). A free choice of base would hand
// out any device's ports.

inline constexpr std::array<std::uint16_t, 3> LegacyPortBases{0x378, 0x278, 0x3BC};

// The base that a program uses where nobody names one: the first legacy port.
inline constexpr std::uint16_t DefaultPortBase = 0x378;

// The highest base whose three registers all lie within the 16-bit port space.
inline constexpr std::uint16_t HighestPortBase = 0xFFFD;

// The I/O ports below this base are the system board's own: the DMA controllers, the interrupt
// controllers, the timer, the keyboard controller and the clock. No parallel port sits there,
// whatever the kernel lists: it lists USB parallel adapters, which have no I/O registers at all,
// at base 0, and a grant there would reach the DMA controller, and through it all of memory.
inline constexpr std::uint16_t LowestPortBase = 0x100;

// The variable through which the port-access launcher tells the window which parallel port it
// granted, as PortBaseText writes it ("LPTREMOTE_PORT_BASE=0xD000"). Without it the window uses
// the legacy 0x378.
inline constexpr const char* PortBaseVariable = "LPTREMOTE_PORT_BASE";

struct TParallelPort {
    std::uint16_t Base = 0;
    // The kernel's name for it ("parport0"), or empty where the kernel lists no port there.
    std::string Name;
    bool Legacy = false;

    bool Listed() const { return !Name.empty(); }
    // Whether the tool can drive it: a port that the kernel lists below LowestPortBase has no
    // I/O registers.
    bool Drivable() const { return Base >= LowestPortBase; }
    bool operator==(const TParallelPort&) const = default;
};

// A choice of port that the tool refuses: a text that is no port base (the message quotes it and
// says which forms there are), or a base that is no parallel port (the message names the base and
// the ports there are).
class EPortChoice : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Whether the system lists its parallel ports for programs: Linux's kernel does, under
// sys/dev/parport; Windows has no such list.
#if defined(_WIN32)
inline constexpr bool SystemListsParallelPorts = false;
#else
inline constexpr bool SystemListsParallelPorts = true;
#endif

// The legacy bases in their order, each with the kernel's name where it lists it, then every
// other base that the kernel lists, by its name. `procRoot` is "/proc" but for tests. A proc tree
// without parport entries lists nothing; an entry that cannot be read or is no base is left out.
// Where the system lists no ports (SystemListsParallelPorts), the legacy bases alone, unlisted,
// and no folder is looked at: on Windows "/proc" would name a folder of the current drive's,
// which anyone may make.
std::vector<TParallelPort> ParallelPorts(const std::filesystem::path& procRoot = "/proc");

// Returns the base when it is one of `ports` that the tool can drive, and otherwise throws
// EPortChoice: for a base below LowestPortBase with the reason, whatever `ports` holds; for any
// other base with the drivable ports there are.
std::uint16_t CheckParallelPort(std::uint16_t base, const std::vector<TParallelPort>& ports);

// A port base as a user writes one: decimal digits ("888"), or hexadecimal digits (either case)
// after "$" or "0x" ("$378", "0x378"), from 0 to HighestPortBase. Nothing may stand before or
// after the number. Anything else raises EPortChoice. It says nothing of whether a parallel port
// sits there: that is CheckParallelPort's.
std::uint16_t ParsePortBase(std::string_view text);

// "0x378": how the tool writes a port base.
std::string PortBaseText(std::uint16_t base);

// The parallel port that a window program uses, from the text of PortBaseVariable (`named`,
// nothing where the variable is not set): DefaultPortBase without the variable, and otherwise the
// base that it names, which must be one of `ports` that the tool can drive. A text that is no
// base, or a base that is no parallel port's, raises EPortChoice (ParsePortBase,
// CheckParallelPort), whose message the program shows before it ends without its window.
std::uint16_t WindowPortBase(std::optional<std::string_view> named, const std::vector<TParallelPort>& ports);
