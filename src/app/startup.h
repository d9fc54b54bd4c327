// The display-free steps of start-up: the configuration, the program's
// identity and first values, the command line, and the start window's
// answers to the program.
#pragma once

#include <string>
#include <vector>

class wxConfigBase;

// The file configuration named after the product (local file only). An
// empty local_file keeps the toolkit's place for it (~/.QUELTAN); tests pass
// a temporary file.
wxConfigBase* CreateConfiguration(const std::string& local_file = std::string());

// The file named on the command line: the arguments after the program path
// joined with blanks (a path the shell split at blanks is whole again) and
// trimmed. Empty when there is none.
std::string JoinCommandLine(const std::vector<std::string>& arguments);

// The last four characters of name, upper-cased (".QNR").
std::string CommandLineExtension(const std::string& name);

// What start-up does with a file named on the command line.
enum class CommandLineAction { None, OpenDataFile, ShowListing, Import };
CommandLineAction ClassifyCommandLineFile(const std::string& name);

// Identity, cursors, first geometries and view matrices, the import list,
// then the remaining defaults and the preferences (InitDefaults). The GUI
// passes CreateCursors; core tests pass nothing.
void InitProgramIdentity(void (*create_cursors)() = nullptr);
