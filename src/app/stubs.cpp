// Open by name of the document commands, ahead of the rest of them.
#include "app/document_commands.h"

#include "calc/calc_settings.h"
#include "model/data_file.h"
#include "model/tables.h"

bool OpenDataFileByName(const std::string& path)
{
    ClearModelForLoad();
    if (!ReadDataFile(path))
        return false;   // the reader has reported; what was cleared stays cleared
    calc_type = 0;
    return true;
}
