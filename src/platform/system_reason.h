// The system's words for why a file could not be opened, after the
// program's own message.
#pragma once

#include <string>

// text followed by the system's words for error (an errno value) in
// parentheses: "File open failed: /a/b.qnr (Permission denied)". Error 0
// adds nothing.
std::string WithSystemReason(const std::string& text, int error);
