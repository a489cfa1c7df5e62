#pragma once

#include <string>
#include <string_view>

// The two questions that every program of the tool answers before it does anything else, without
// a window and without the port: its help and its version, each asked as the program's one
// argument. Nothing else is read from the arguments here, so that a program that holds the port
// reads no more of its caller's input than before.
enum class TProgramQuestion { None, Help, Version };

// The question of `arguments` (a program's argv, its name first, ending in a null pointer):
// "--help" or "--version" as the only argument; None for anything else.
TProgramQuestion ProgramQuestion(const char* const* arguments);

// The answer, as the program writes it on standard output: `help` (the usage, then what the
// program does and its options, ending in a line end), or "NAME VERSION" and a line end.
std::string ProgramAnswer(TProgramQuestion question, std::string_view name, std::string_view help);

// Writes the answer on standard output and returns the program's exit status: 0, or 1 where the
// answer could not be written. On Windows a window program, which has no console of its own, writes
// to the console of the program that started it where its standard output goes nowhere.
int AnswerProgramQuestion(TProgramQuestion question, std::string_view name, std::string_view help);

#if defined(_WIN32)
// The question of this process's command line, as Windows keeps it (GetCommandLineW): a window
// program's WinMain has no argv.
TProgramQuestion ProcessProgramQuestion();
#endif
