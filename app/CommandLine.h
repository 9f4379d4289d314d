// The program's command line: --help and --version, in Russian or English by the user's
// language; any other argument is refused. Qt's own options (-platform, -style, …) are taken out
// by Qt before these are read.
#pragma once

#include <QStringList>

#include <optional>

// Whether the arguments only ask for a text (help or version), which needs no window system.
bool AsksForTextOnly(int argc, char** argv);

// Answers the arguments (without the program's name): the exit status when the program should
// end now (0 after --help or --version, 2 after an argument it does not know, with a message on
// standard error), nothing when it should start its window.
std::optional<int> AnswerCommandLine(const QStringList& arguments, bool russian);
