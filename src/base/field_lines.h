// A line of fields broken into lines that fit a width.
#pragma once

#include <functional>
#include <string>
#include <vector>

// text broken into lines no wider than width (as measure gives it) between
// its fields, which separator parts: each line but the last ends with the
// separator's text less its trailing blanks. A field wider than width
// stands on a line of its own.
std::vector<std::string> BreakBetweenFields(const std::string& text, const std::string& separator, int width,
                                            const std::function<int(const std::string&)>& measure);
