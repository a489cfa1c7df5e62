#include "cli/CliRun.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/BlockCommands.h"
#include "cli/CheckedOutput.h"
#include "cli/CliErrors.h"
#include "cli/CliFiles.h"
#include "cli/CliNumbers.h"
#include "cli/Deadline.h"
#include "cli/DemoState.h"
#include "cli/FailureAccount.h"
#include "cli/Interrupt.h"
#include "cli/LinesCommand.h"
#include "cli/PingCommand.h"
#include "cli/ProgressBar.h"
#include "cli/TraceFile.h"
#if defined(_WIN32)
#include "cli/WindowsText.h"
#endif
#include "emulator/EmulatedPort.h"
#include "files/WholeFile.h"
#include "port/HardwarePort.h"
#include "link/LinkErrors.h"
#include "port/ParallelPorts.h"
#include "port/PortRefusal.h"
#include "trace/PortTrace.h"
#include "memblock/BlockFile.h"
#include "memblock/MemBlock.h"
#include "protocol/SyncSteps.h"
#include "remote/Pause.h"
#include "remote/Remote64.h"
#include "errors/ErrorText.h"

#ifndef LPT_VERSION
#define LPT_VERSION "0"
#endif

namespace {

// Everything the command line says, as given; numbers are converted where they are used, so
// that each bad one is named.
struct TOptions {
    std::string Port = "0x378";
    bool Demo = false;
    std::string DemoState;
    bool NoPauses = false;
    // The emulated target's faults, as the demo window offers them, and its silences in a transfer.
    std::string SilentAtStep, RefuseReads, PrintAnswer, AnswerAfterPolls;
    std::string SilentAtByteSent, SilentAtByteReceived;
    std::string SilentHalf = "low";
    std::string Tries;
    std::string Timeout;
    std::string Trace;
    bool Watch = false;

    std::string Address, Length, Output;
    std::string Format = "raw";
    // read: the block file of an earlier read to tell the changes from.
    std::string ChangesFrom;
    // find: the pattern, the block file it is looked for in, and the raw bytes' start address.
    std::string Pattern, In, Start;
    bool PatternIsText = false, IgnoreCase = false;
    // The addresses whose byte the emulated target's program counts up after each read.
    std::vector<std::string> CountAfterRead;
    std::string X, Y, Text, Code;
};

// The connection of the command: the emulated target or the machine's port, at the granted
// base, with the limits of the command line, through the command's trace where it has one.
class TConnections {
public:
    TConnections(const TOptions& options, const TPortGrant& grant, TPortTrace* trace) : Options(options), Grant(grant)
    {
        if (!options.Tries.empty())
            Tries = CliNumberIn(options.Tries, "--tries", 0, 0x7FFFFFFF);
        if (!options.Timeout.empty())
            Deadline = DeadlineAfter(CliSeconds(options.Timeout, "--timeout"), std::chrono::steady_clock::now());
        if (options.Demo) {
            if (!options.DemoState.empty() && !options.Output.empty())
                CheckOutputBesideState(CliPath(options.Output), CliPath(options.DemoState));
            Emulated = std::make_unique<TEmulatedPort>(grant.Base);
            Emulated->Tracing = false;
            Emulated->Target().LogBytes = false;
            if (!options.DemoState.empty())
                LoadTargetMemory(Emulated->Target(), CliPath(options.DemoState));
            SetFaults(options, Emulated->Target().Faults);
            for (const std::string& address : options.CountAfterRead)
                Emulated->Target().CountAfterEachRead.push_back(
                    static_cast<std::uint16_t>(CliNumberIn(address, "--demo-count-after-read", 0, 0xFFFF)));
        }
        if (trace != nullptr)
            Tracing = std::make_unique<TTracingPort>(Port(), *trace, grant.Base);
    }

    TRemoteFactory Factory()
    {
        return [this] {
            TPause pause = SleepMilliseconds;
            if (Options.NoPauses)
                pause = [](int) {};
            else if (Deadline)
                pause = PauseWithinDeadline(*Deadline);
            TPortIo& port = Tracing ? static_cast<TPortIo&>(*Tracing) : Port();
            auto remote = std::make_unique<TRemote64>(port, pause, Grant.Base);
            remote->Talk.Tries = Tries;
            remote->Talk.Deadline = Deadline;
            remote->Talk.OnReceiveProgress = OnReceiveProgress;
            remote->Talk.Interrupt = Interrupt;
            Account.Listen(*remote);
            return remote;
        };
    }

    // After the command, done or failed on the target: the emulated target keeps its memory.
    void Keep() const
    {
        if (Emulated && !Options.DemoState.empty())
            SaveTargetMemory(Emulated->Target(), CliPath(Options.DemoState));
    }

    std::function<void(std::int32_t, std::int32_t)> OnReceiveProgress;
    // The flag of the user's interrupt, which the link's waits look at.
    const std::atomic<bool>* Interrupt = nullptr;
    // What the connections told of their failures.
    TFailureAccount Account;

private:
    TPortIo& Port() const { return Emulated ? static_cast<TPortIo&>(*Emulated) : HardwarePort(); }

    static void SetFaults(const TOptions& options, TTargetFaults& faults)
    {
        if (!options.SilentAtStep.empty()) {
            faults.SilentAtSyncStep = CliNumber(options.SilentAtStep, "--demo-silent-at-step");
            if (SyncWaitAt(faults.SilentAtSyncStep) == nullptr)
                throw EBadArgument("--demo-silent-at-step: " + options.SilentAtStep
                                   + " is no waiting step of the handshake: 3, 6, 8, 11 or 13");
        }
        // The command line counts the bytes of a connection from 1, the emulated target from 0.
        if (!options.SilentAtByteSent.empty())
            faults.SilentAtByteFromPc =
                CliNumberIn(options.SilentAtByteSent, "--demo-silent-at-byte-sent", 1, 0x7FFFFFFF) - 1;
        if (!options.SilentAtByteReceived.empty())
            faults.SilentAtByteToPc =
                CliNumberIn(options.SilentAtByteReceived, "--demo-silent-at-byte-received", 1, 0x7FFFFFFF) - 1;
        if (options.SilentHalf == "low" || options.SilentHalf == "high")
            faults.SilentHalf = options.SilentHalf == "low" ? THalf::Low : THalf::High;
        else
            throw EBadArgument("--demo-silent-half " + options.SilentHalf + ": say low or high");
        if (!options.RefuseReads.empty())
            faults.ReadAnswer = AnswerByte(options.RefuseReads, "--demo-refuse-reads", ReadAcknowledge);
        if (!options.PrintAnswer.empty())
            faults.PrintAnswer = AnswerByte(options.PrintAnswer, "--demo-print-answer", PrintAcknowledge);
        if (!options.AnswerAfterPolls.empty())
            faults.AnswerAfterPolls = CliNumberIn(options.AnswerAfterPolls, "--demo-answer-after", 0, 0x7FFFFFFF);
    }

    // A byte in place of an acknowledgement, which the acknowledgement itself is not.
    static std::uint8_t AnswerByte(const std::string& text, const char* what, std::uint8_t acknowledgement)
    {
        const auto byte = static_cast<std::uint8_t>(CliNumberIn(text, what, 0, 255));
        if (byte == acknowledgement)
            throw EBadArgument(std::string(what) + ": " + text + " is the acknowledgement itself, no fault");
        return byte;
    }

    const TOptions& Options;
    const TPortGrant& Grant;
    std::int32_t Tries = PortTries;
    std::optional<std::chrono::steady_clock::time_point> Deadline;
    std::unique_ptr<TEmulatedPort> Emulated;
    std::unique_ptr<TTracingPort> Tracing;
};

// The block file format that --format names. "hex" would name either of two: it is refused.
TBlockFileFormat FormatNamed(const std::string& name)
{
    if (name == "raw")
        return TBlockFileFormat::RawBytes;
    if (name == "dump")
        return TBlockFileFormat::HexDump;
    if (name == "ihex")
        return TBlockFileFormat::IntelHex;
    if (name == "hex")
        throw EBadArgument("--format hex: say 'dump' for a hex dump or 'ihex' for Intel HEX");
    throw EBadArgument("--format " + name + ": say raw, dump or ihex");
}

void RunRead(const TOptions& options, TBlockFileFormat format, TConnections& connections,
             const TCliStreams& streams)
{
    const auto address = static_cast<std::uint16_t>(CliNumberIn(options.Address, "ADDRESS", 0, 0xFFFF));
    const auto length = static_cast<std::uint16_t>(
        CliNumberIn(options.Length, "LENGTH", 0, static_cast<std::int32_t>(MemBlockCapacity)));
    // The earlier block is read before the target is asked: a bad file costs no transfer.
    std::optional<TBlockImage> before;
    if (!options.ChangesFrom.empty())
        before = ReadNamedBlockFile(options.ChangesFrom, format, address);

    // The bar shows the memory bytes only: the acknowledgement before them starts its clock.
    std::optional<TProgressBar> bar;
    if (streams.ErrIsTerminal) {
        // The bar writes on the terminal itself: what the stream holds goes first.
        streams.Err.flush();
        bar.emplace(streams.ErrTerminal);
        connections.OnReceiveProgress = [&bar, acknowledged = false](std::int32_t done, std::int32_t total) mutable {
            if (!acknowledged) {
                acknowledged = true;
                bar->Begin();
                return;
            }
            bar->Update(done, total);
        };
    }
    TMemBlock block(connections.Factory());
    block.ReadFromRemote(address, length);
    if (bar)
        bar->Finish();

    const TBlockImage image = block.GetImage();
    if (!options.Output.empty())
        WriteNamedFile(CliPath(options.Output), WriteBlockFile(image, format));
    if (before) {
        WriteChanges(*before, image, streams.Out);
        FinishOutput(streams.Out, "standard output");
        return;
    }
    if (!options.Output.empty())
        return;
    // Raw bytes never go to a terminal: it gets the hex dump.
    streams.Out << WriteBlockFile(image, streams.OutIsTerminal ? TBlockFileFormat::HexDump : format);
    FinishOutput(streams.Out, "standard output");
}

// The text to print, byte for byte as the command line gives it; on Windows, whose arguments come
// as UTF-8, in the system's 8-bit text, Latin-1, as the window takes it.
std::string PrintText(const std::string& text)
{
#if defined(_WIN32)
    return Latin1FromUtf8(text);
#else
    return text;
#endif
}

// Looks for the pattern in a block file, without any port.
void RunFind(const TOptions& options, const TCliStreams& streams)
{
    const TBlockFileFormat format = FormatNamed(options.Format);
    const auto start = static_cast<std::uint16_t>(
        options.Start.empty() ? 0 : CliNumberIn(options.Start, "--start", 0, 0xFFFF));
    if (!options.Start.empty() && format != TBlockFileFormat::RawBytes)
        throw EBadArgument("--start: only raw bytes need a start address; the other formats hold theirs");
    TSearchPattern pattern;
    try {
        pattern = options.PatternIsText ? TextPattern(PrintText(options.Pattern),
                                             options.IgnoreCase ? TTextCase::Either : TTextCase::Exact)
                               : HexPattern(options.Pattern);
    } catch (const std::invalid_argument& refusal) {
        throw EBadArgument("PATTERN: " + std::string(refusal.what()));
    }
    const TBlockImage image = ReadNamedBlockFile(options.In, format, start);
    WriteMatches(image, pattern, streams.Out);
    FinishOutput(streams.Out, "standard output");
}

void RunPrint(const TOptions& options, TConnections& connections)
{
    const std::int32_t x = CliNumber(options.X, "X");
    const std::int32_t y = CliNumber(options.Y, "Y");
    const std::string text = PrintText(options.Text);
    CheckPrintText(text);
    const auto remote = connections.Factory()();
    remote->OpenPortDriver();
    remote->Connect();
    remote->PrintAt(text, static_cast<std::uint8_t>(x & 0xFF), static_cast<std::uint8_t>(y & 0xFF));
}

void RunFill(const TOptions& options, TConnections& connections)
{
    const auto code = static_cast<char>(CliNumber(options.Code, "CODE") & 0xFF);
    const std::string text(FillScreenLength, code);
    CheckPrintText(text);
    const auto remote = connections.Factory()();
    remote->OpenPortDriver();
    remote->Connect();
    remote->PrintAt(text, 0, 0);
}

void RunPorts(const TCliStreams& streams)
{
    // Where the system lists no ports, nothing tells whether one is there.
    const char* const unlisted = SystemListsParallelPorts ? "not present" : "presence unknown";
    for (const TParallelPort& port : ParallelPorts()) {
        streams.Out << PortBaseText(port.Base) << '\t' << (port.Listed() ? port.Name : "-") << '\t'
                    << (port.Listed() ? "present" : unlisted) << (port.Legacy ? "\tlegacy base" : "")
                    << (port.Drivable() ? "" : "\tno I/O registers: this tool cannot drive it") << '\n';
    }
#if defined(_WIN32)
    // Windows has no list of ports, and no way to the port comes with the system: what each way
    // finds tells why a command on the port would be refused.
    const TPortRoutes routes = FindPortRoutes();
    streams.Out << "giveio\t" << PortDeviceName << '\t' << (routes.PortDeviceOpens ? "opens" : "does not open") << '\n';
    streams.Out << "InpOut\t" << InpOutLibraryFile << '\t';
    switch (routes.InpOut) {
    case TInpOutState::Missing:
        streams.Out << "not beside the program\n";
        break;
    case TInpOutState::Unusable:
        streams.Out << "beside the program, and it does not load or lacks IsInpOutDriverOpen, Inp32 or Out32\n";
        break;
    case TInpOutState::DriverClosed:
        streams.Out << "beside the program, and its driver is not open\n";
        break;
    case TInpOutState::Open:
        streams.Out << "beside the program, and its driver is open\n";
        break;
    }
#endif
    FinishOutput(streams.Out, "standard output");
}

void RunLinesCommand(const TOptions& options, TConnections& connections, const TCliStreams& streams,
                     const TInterruptCatch& interrupt)
{
    const auto remote = connections.Factory()();
    if (!options.Watch) {
        RunLines(*remote, TLinesMode::Once, streams.Out, streams.OutIsTerminal, {});
        return;
    }
    // The watch ends with Ctrl+C alone, which interrupts it as it does every command.
    const auto start = std::chrono::steady_clock::now();
    const TLinesWatch watch{[&interrupt] { return !interrupt.Raised(); }, [] { SleepMilliseconds(1); },
                            [start] {
                                return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                            }};
    RunLines(*remote, TLinesMode::Watch, streams.Out, streams.OutIsTerminal, watch);
    throw EInterrupted();
}

// Tells one line on standard error, and keeps what it told for the command's trace.
class TTeller {
public:
    explicit TTeller(std::ostream& err) : Err(err) {}

    void operator()(const std::string& line)
    {
        Err << line << '\n';
        Told += line + '\n';
    }
    // The program's own line for a failure: its name, then the failure's message.
    void Failure(const std::exception& error) { (*this)("lptremote-cli: " + std::string(error.what())); }
    const std::string& Text() const { return Told; }

private:
    std::ostream& Err;
    std::string Told;
};

// The help and the version go to standard output too, and are as lost on a full disk.
int Told(int status, const TCliStreams& streams, TTeller& tell)
{
    try {
        FinishOutput(streams.Out, "standard output");
        return status;
    } catch (const EOutputFailed& error) {
        tell.Failure(error);
        return static_cast<int>(TExitStatus::OutputFailed);
    }
}

// A file that the command line names failed after the command had run (the emulated target's
// memory kept, the trace written): the failure is told after the command's own, whose status
// stands; after a command that succeeded, the status is a bad argument's.
TExitStatus FailedAfterwards(const EBadArgument& error, TExitStatus status, TTeller& tell)
{
    tell.Failure(error);
    return status == TExitStatus::Success ? TExitStatus::BadArgument : status;
}

// The command's status, once the emulated target has kept its memory after a command that ran (a
// command refused for a bad argument keeps nothing).
TExitStatus KeepState(const std::optional<TConnections>& connections, TExitStatus status, TTeller& tell)
{
    try {
        if (connections)
            connections->Keep();
    } catch (const EBadArgument& error) {
        return FailedAfterwards(error, status, tell);
    }
    return status;
}

// The ports that --port takes, and what the ports command lists: on Windows, which lists no
// parallel ports, the legacy bases alone.
#if defined(_WIN32)
constexpr const char* PortHelp = "The parallel port's base: 0x378 (the default), 0x278 or 0x3BC";
constexpr const char* PortsHelp =
    "List the parallel ports' legacy bases, and what each way to the port finds: the giveio driver, and the "
    "InpOut library beside the program with its driver";
#else
constexpr const char* PortHelp =
    "The parallel port's base: 0x378 (the default), 0x278, 0x3BC, or a port that the kernel lists (see: ports)";
constexpr const char* PortsHelp = "List the parallel ports that this machine has";
#endif

// The bytes that `command` moves, for the room of its trace. A bad number moves none: it is
// told when the command runs.
std::size_t BytesMoved(const std::string& command, const TOptions& options)
{
    if (command == "print")
        return options.Text.size();
    if (command == "fill")
        return FillScreenLength;
    if (command != "read")
        return 0;
    try {
        return static_cast<std::size_t>(CliNumberIn(options.Length, "LENGTH", 0, 0xFFFF));
    } catch (const EBadArgument&) {
        return 0;
    }
}

// The trace's file may be no other file that the command writes: the later write would win.
void CheckTraceFile(const TOptions& options)
{
    if (options.Trace.empty())
        return;
    for (const auto& [other, name] :
         {std::pair{&options.Output, "--output"}, std::pair{&options.DemoState, "--demo-state"}}) {
        if (!other->empty() && NameTheSameFile(CliPath(options.Trace), CliPath(*other)))
            throw EBadArgument("--trace " + options.Trace + " is the " + name + " file too");
    }
}

// Runs the parsed command `command`; every failure is told, and the status returned.
TExitStatus RunCommand(const std::string& command, const TOptions& options, const TPortGrant& grant,
                       const TCliStreams& streams, TPortTrace* trace, TTeller& tell)
{
    std::optional<TConnections> connections;
    // Ctrl+C ends a command in order, as a failure: what a failure keeps is kept.
    const TInterruptCatch interrupt;
    try {
        if (command == "ports") {
            RunPorts(streams);
            return TExitStatus::Success;
        }
        if (command == "find") {
            RunFind(options, streams);
            return TExitStatus::Success;
        }
        const TBlockFileFormat format = FormatNamed(options.Format);
        connections.emplace(options, grant, trace);
        connections->Interrupt = &interrupt.Flag();
        if (command == "read") {
            RunRead(options, format, *connections, streams);
        } else if (command == "print") {
            RunPrint(options, *connections);
        } else if (command == "fill") {
            RunFill(options, *connections);
        } else if (command == "ping") {
            RunPing(*connections->Factory()(), streams.Out);
        } else if (command == "lines") {
            RunLinesCommand(options, *connections, streams, interrupt);
        }
        // A command that the user interrupted never tells success, though it got to its end.
        if (interrupt.Raised())
            throw EInterrupted();
        return KeepState(connections, TExitStatus::Success, tell);
    } catch (const EBadArgument& error) {
        tell.Failure(error);
        return TExitStatus::BadArgument;
    } catch (const EOutputFailed& error) {
        tell.Failure(error);
        return KeepState(connections, TExitStatus::OutputFailed, tell);
    } catch (const std::length_error& error) {
        tell.Failure(error);
        return TExitStatus::BadArgument;
    } catch (const EEndMarkInText& error) {
        tell.Failure(error);
        return TExitStatus::BadArgument;
    } catch (const EInterrupted& error) {
        tell.Failure(error);
        return KeepState(connections, TExitStatus::Interrupted, tell);
    } catch (const ENotFound& error) {
        tell.Failure(error);
        return TExitStatus::NothingFound;
    } catch (const EPrivilege& error) {
        // The line of why, where the program knows it: the grant's at its start, else the port's.
        const std::string why = !grant.Refusal.empty() ? grant.Refusal
                                : error.Reason().empty() ? std::string()
                                                         : PortRefusalLine("lptremote-cli", grant.Base, error.Reason());
        tell(ErrorText(PrivilegeMessage) + (why.empty() ? "" : " " + why));
        return KeepState(connections, TExitStatus::PortRefused, tell);
    } catch (const EPortTimeout& error) {
        // The window's message, then where the conversation stopped.
        tell(ErrorText(error.what()));
        const bool deadline = dynamic_cast<const EPortDeadline*>(&error) != nullptr;
        const std::string line = connections ? connections->Account.Line(deadline) : std::string();
        if (!line.empty())
            tell(line);
        return KeepState(connections, TExitStatus::TargetFailed, tell);
    } catch (const std::exception& error) {
        // Not the target's failure: status 1 would tell a script to look at the cable.
        tell.Failure(error);
        return KeepState(connections, TExitStatus::InternalFailure, tell);
    }
}

// A file named on the command line: an empty name would be taken for none. It has no name of its
// own, which the help would show after the option's FILE.
const CLI::Validator NamedFile(
    [](const std::string& name) { return name.empty() ? std::string("the file name is empty") : std::string(); }, "");

} // namespace

// The command line as CLI11 reads it: the options and the app that holds their definitions.
struct TCliLine::TParsed {
    TOptions Options;
    CLI::App App{"Controls the target computer on the parallel port: reads its memory, prints on its screen.",
                 "lptremote-cli"};
    // What the reading found: the help or the version asked for, or the error that ended it.
    std::optional<CLI::Success> Asked;
    std::optional<CLI::ParseError> Error;
    std::string Command;
    int Argc = 0;
    const char* const* Argv = nullptr;
};

TCliLine::TCliLine(int argc, const char* const* argv) : Parsed(std::make_unique<TParsed>())
{
    TOptions& options = Parsed->Options;
    CLI::App& app = Parsed->App;
    Parsed->Argc = argc;
    Parsed->Argv = argv;
    app.set_version_flag("--version", std::string("lptremote-cli ") + LPT_VERSION);
    // The manual page is made from this help, which holds the commands' own options too.
    app.set_help_all_flag("--help-all", "Print this help with every command's options and exit");
    app.add_option("--port", options.Port, PortHelp)->type_name("BASE");
    auto* demo = app.add_flag("--demo", options.Demo, "Run against the emulated target instead of a port");
    app.add_option("--demo-state", options.DemoState,
                   "Keep the emulated target's 64 KiB in this file between runs")
        ->type_name("FILE")
        ->check(NamedFile)
        ->needs(demo);
    app.add_flag("--no-pauses", options.NoPauses, "Leave out the commands' pauses (the emulated target needs none)")
        ->needs(demo);
    // The emulated target's faults, as the demo's target window offers them.
    auto demoFault = [&app, demo](const char* name, std::string& value, const char* help) {
        return app.add_option(name, value, help)->type_name("NUMBER")->needs(demo);
    };
    demoFault("--demo-silent-at-step", options.SilentAtStep,
              "The emulated target stops answering at this step of the handshake: 3, 6, 8, 11 or 13");
    demoFault("--demo-refuse-reads", options.RefuseReads, "The emulated target refuses every read with this byte");
    demoFault("--demo-print-answer", options.PrintAnswer, "The emulated target answers every print with this byte");
    demoFault("--demo-answer-after", options.AnswerAfterPolls,
              "The emulated target answers each wait only after this many polls");
    app.add_option("--demo-count-after-read", options.CountAfterRead,
                   "The emulated target's program counts the byte at this address up by one after each read; "
                   "may be given again")
        ->type_name("ADDRESS")
        ->needs(demo);
    demoFault("--demo-silent-at-byte-sent", options.SilentAtByteSent,
              "The emulated target never takes this byte of those that the PC sends on a connection, counted from 1");
    auto* silentReceived = demoFault(
        "--demo-silent-at-byte-received", options.SilentAtByteReceived,
        "The emulated target never sends this byte of those that the PC receives on a connection, counted from 1 "
        "(the 1st is the acknowledgement)");
    app.add_option("--demo-silent-half", options.SilentHalf,
                   "The half of that byte that the emulated target never presents: low (the default) or high")
        ->type_name("low|high")
        ->needs(silentReceived);
    app.add_option("--tries", options.Tries, "How many reads each wait of the link may make (0: no bound)")
        ->type_name("NUMBER");
    app.add_option("--timeout", options.Timeout,
                   "A deadline in seconds (above 0) for the whole command, its pauses included")
        ->type_name("SECONDS");
    app.add_option("--trace", options.Trace,
                   "Write every port access of the command into this file as a waveform (a value change dump, "
                   "for GTKWave or PulseView), also when the command fails")
        ->type_name("FILE")
        ->check(NamedFile);
    app.require_subcommand(1, 1);
    // The options above may also follow the command and its arguments.
    app.fallthrough();

    auto* read = app.add_subcommand("read", "Read LENGTH bytes of target memory from ADDRESS (at most 34001)");
    read->add_option("ADDRESS", options.Address, "The first address, 0 to 0xFFFF")->type_name("NUMBER")->required();
    read->add_option("LENGTH", options.Length, "How many bytes, 0 to 34001")->type_name("NUMBER")->required();
    read->add_option("-o,--output", options.Output, "Write the bytes to this file, whole or not at all")
        ->type_name("FILE")
        ->check(NamedFile);
    read->add_option("--format", options.Format,
                     "raw: raw bytes (the default), dump: a hex dump, or ihex: Intel HEX (keeps the address); a "
                     "terminal always gets the hex dump")
        ->type_name("raw|dump|ihex");
    read->add_option("--changes-from", options.ChangesFrom,
                     "Print in place of the bytes each address whose byte differs from this file's (an earlier read, "
                     "in --format; raw bytes from ADDRESS), one a line as 0x and four hexadecimal digits, then the "
                     "file's byte and the target's")
        ->type_name("FILE")
        ->check(NamedFile);
    auto* print = app.add_subcommand("print", "Print TEXT at X, Y of the target's screen");
    print->add_option("X", options.X, "The column; its low 8 bits count")->type_name("NUMBER")->required();
    print->add_option("Y", options.Y, "The row; its low 8 bits count")->type_name("NUMBER")->required();
    print->add_option("TEXT", options.Text, "The text, byte for byte")->required();
    auto* fill = app.add_subcommand("fill", "Fill the target's screen with the character of code CODE");
    fill->add_option("CODE", options.Code, "The character's code; its low 8 bits count")
        ->type_name("NUMBER")
        ->required();
    app.add_subcommand("ports", PortsHelp);
    app.add_subcommand("ping", "Run the opening handshake alone and tell how long the target took to answer it");
    auto* lines = app.add_subcommand(
        "lines", "Show every line of the connector by name and pin, its level and its use; only reads the port");
    lines->add_flag("--watch", options.Watch,
                    "Go on until Ctrl+C (status 130): on a terminal the table is drawn again at every change, "
                    "elsewhere one line tells each change");
    auto* find = app.add_subcommand("find", "Find PATTERN in a block file; needs no port");
    find->add_option("PATTERN", options.Pattern,
                     "Hex bytes such as \"4D 45 4C\", with ?? for any byte; with --text, a text")
        ->required();
    find->add_option("--in", options.In,
                     "The block file: Intel HEX or a hex dump, which hold their addresses, or raw bytes")
        ->type_name("FILE")
        ->check(NamedFile)
        ->required();
    find->add_option("--format", options.Format, "raw: raw bytes (the default), dump: a hex dump, or ihex: Intel HEX")
        ->type_name("raw|dump|ihex");
    find->add_option("--start", options.Start, "The address of raw bytes' first byte, 0 (the default) to 0xFFFF")
        ->type_name("NUMBER");
    auto* text =
        find->add_flag("--text", options.PatternIsText, "PATTERN is a text, each character one byte (Latin-1)");
    find->add_flag("--ignore-case", options.IgnoreCase, "The text's letters match in either case")->needs(text);
    find->footer("Prints the address of each match's first byte, one a line, as 0x and four hexadecimal digits, "
                 "in address order; ends with status 6 where there is none.");

    try {
        app.parse(argc, argv);
        Parsed->Command = app.get_subcommands().front()->get_name();
    } catch (const CLI::Success& asked) {
        Parsed->Asked = asked;
    } catch (const CLI::ParseError& error) {
        Parsed->Error = error;
    }
}

TCliLine::~TCliLine() = default;

bool TCliLine::IsCommand() const
{
    return !Parsed->Command.empty();
}

bool TCliLine::Demo() const
{
    return IsCommand() && Parsed->Options.Demo;
}

bool TCliLine::NeedsPort() const
{
    return IsCommand() && !Demo() && Parsed->Command != "find" && Parsed->Command != "ports";
}

std::uint16_t TCliLine::PortBase() const
{
    if (!IsCommand())
        return DefaultPortBase;
    try {
        return ParsePortBase(Parsed->Options.Port);
    } catch (const EPortChoice& error) {
        throw EBadArgument(std::string("--port: ") + error.what());
    }
}

// CLI11's error in the words of the command line, which say what to give in its place: the
// commands where none or an unknown one is given, and how to give a text that starts with "-".
std::string ErrorWords(const TCliLine::TParsed& parsed)
{
    const std::string words = parsed.Error->what();
    if (words == "A subcommand is required") {
        std::string commands;
        const std::vector<const CLI::App*> all = parsed.App.get_subcommands([](const CLI::App*) { return true; });
        for (std::size_t i = 0; i < all.size(); ++i)
            commands += (i == 0 ? "" : i + 1 == all.size() ? " or " : ", ") + all[i]->get_name();
        const std::vector<std::string> rest = parsed.App.remaining();
        const auto unknown = std::ranges::find_if(rest, [](const std::string& argument) {
            return !argument.empty() && argument.front() != '-';
        });
        const std::string start = unknown == rest.end() ? std::string("no command given")
                                                        : "'" + *unknown + "' is no command";
        return start + ": say " + commands + " (lptremote-cli --help tells what each does)";
    }
    if (words == "TEXT is required")
        return words + " (a text that starts with '-' goes after --, as in: print 5 5 -- -x)";
    return words;
}

int RunCli(const TCliLine& line, const TPortGrant& grant, const TCliStreams& streams)
{
    const TCliLine::TParsed& parsed = *line.Parsed;
    const TOptions& options = parsed.Options;
    TTeller tell(streams.Err);
    if (parsed.Asked) {
        // The help or the version, which CLI11 writes as each asks.
        return Told(parsed.App.exit(*parsed.Asked, streams.Out, streams.Err), streams, tell);
    }
    if (parsed.Error) {
        tell("lptremote-cli: " + ErrorWords(parsed));
        return static_cast<int>(TExitStatus::BadArgument);
    }
    try {
        CheckTraceFile(options);
        if (!options.Trace.empty())
            CheckTraceFolder(CliPath(options.Trace));
    } catch (const EBadArgument& error) {
        tell.Failure(error);
        return static_cast<int>(TExitStatus::BadArgument);
    }

    const std::string& command = parsed.Command;
    // The trace starts with the command, and its room is taken before the first access.
    std::optional<TPortTrace> trace;
    if (!options.Trace.empty())
        trace.emplace(TraceRoom(BytesMoved(command, options)));
    TExitStatus status = RunCommand(command, options, grant, streams, trace ? &*trace : nullptr, tell);
    if (trace) {
        try {
            WriteTraceFile(CliPath(options.Trace), *trace, parsed.Argc, parsed.Argv, static_cast<int>(status),
                           tell.Text());
        } catch (const EBadArgument& error) {
            status = FailedAfterwards(error, status, tell);
        }
    }
    return static_cast<int>(status);
}
