// The display-free steps of start-up: the program's identity and first
// values, the command line, and the start window's answers to the program
// (the configuration is made by CreateConfiguration, base/app_globals.h).
#pragma once

#include <string>
#include <vector>

// The file named on the command line: the arguments after the program path
// joined with blanks (a path the shell split at blanks is whole again) and
// trimmed. Empty when there is none.
std::string JoinCommandLine(const std::vector<std::string>& arguments);

// The last four characters of name, upper-cased (".QNR").
std::string CommandLineExtension(const std::string& name);

// What start-up does with a file named on the command line.
enum class CommandLineAction { None, OpenDataFile, ShowListing, Import };
CommandLineAction ClassifyCommandLineFile(const std::string& name);

// The start window's answers to the program: quit before the start window
// is made, keep it open when it is asked to close, and the step before it
// closes. None shows a dialog.
bool ShouldQuitAtStartup();
bool KeepStartWindowOpen();
void OnStartWindowClosing();

// Identity, cursors, first geometries and view matrices, the import list,
// then the remaining defaults and the preferences (InitDefaults). The GUI
// passes CreateCursors; core tests pass nothing.
void InitProgramIdentity(void (*create_cursors)() = nullptr);
