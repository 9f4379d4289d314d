// The program's subcommands for scripts: the windows' studies from a shell, with the windows'
// numbers bit for bit, on standard output or into a file, with no display needed.
#pragma once

#include <optional>
#include <string>

// Whether the word names a subcommand (check, family, convergence, integrate, matrix, nodes,
// coeffs).
bool IsSubcommand(const char* word);
// Every subcommand with what it does, a line each, for the program's help; in the language of the
// last UseLanguage.
std::string SubcommandList();
// What the subcommand's --help prints, or nothing when the word names no subcommand.
std::optional<std::string> SubcommandHelp(const std::string& name);
// Runs the subcommand named by argv[1] with the arguments after it; returns the exit status: 0
// done, 1 the input refused, 2 a usage error, 128 + the signal after an interrupt.
int RunSubcommand(int argc, char** argv);
