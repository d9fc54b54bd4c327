#include "base/growable_table.h"

#include "base/report.h"

#include <string>

bool GrowArrayOrReport(bool grown, const char* name)
{
    if (!grown) ShowError(std::string("New allocation for ") + name + " failed");
    return grown;
}
