/*
 * Defines the identity strings, empty until set, and a fixed program name.
 */
#include "base/program_identity.h"

std::string product_name;
std::string help_project_name;
std::string data_file_extension;
std::string listing_file_extension;
std::string version_text;
std::string release_date_text;

std::string GetProgramName() { return "QUELTAN"; }
