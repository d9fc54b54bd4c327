// The file chooser of the commands that read or write one file of a given
// kind: it remembers the data folder, starts in the samples folder the first
// time, proposes "untitled.<ext>" when saving, and keeps the output state of
// an output in progress.
#pragma once

#include <string>

enum { kChooseRead = 0, kChooseWrite = 1 };

// Asks for a file of extension ext (without point; several separated by
// ';' when reading) described as description. True with path filled when a file was chosen; false on
// Cancel (or when the chosen path is too long to use). A save proposes
// proposed_name, or "untitled.<ext>" without one.
bool ChooseFile(int mode, const std::string& title, const std::string& ext, const std::string& description,
                std::string& path, const std::string& proposed_name = std::string());

// The filters of the two dialogs, for example
// "Force Files (*.frc)|*.frc;*.FRC" (write) and the same followed by
// "|All files (*.*)|*" (read). ext may name several extensions separated by
// ';' ("fch;fchk"): the filter takes them all.
std::string ChooserWildcard(int mode, const std::string& ext, const std::string& description);

// Makes data_folder the working folder; when it does not exist, data_folder
// and data_folder_string become program_folder + "/samples" first.
void EnterDataFolder();
