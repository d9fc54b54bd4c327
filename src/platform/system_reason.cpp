/*
 * Builds error messages from strerror's wording.
 */
#include "platform/system_reason.h"

#include <cstring>

std::string WithSystemReason(const std::string& text, int error)
{
    if (error == 0)
        return text;
    // Copied at once; later strerror calls may overwrite its buffer.
    return text + " (" + std::strerror(error) + ")";
}
