// Numbers as text for files that leave the program: the shortest text that reads back as the same
// 80-bit value, with a full stop as the decimal separator whatever the user's settings.
#pragma once

#include <string>

std::string ShortestText(long double value);
