// The force-file commands: choose the file, then read or write it.
#include "base/file_chooser.h"
#include "model/force_file.h"

void WriteForceFile()
{
    std::string path;
    if (!ChooseFile(kChooseWrite, "Write a Force File", "frc", "Force Files", path)) return;
    WriteForceFileNamed(path);
}

void ReadForceFile()
{
    std::string path;
    if (!ChooseFile(kChooseRead, "Read a Force File", "frc", "Force Files", path)) return;
    ReadForceFileNamed(path);
}
