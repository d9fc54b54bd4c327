#include "base/file_names.h"

#include <wx/strconv.h>

wxString FromPath(const std::string& path)
{
    // The toolkit's file-name conversion is UTF-8 on this platform, in
    // the "C" locale too, and maps bytes that are no UTF-8 to characters
    // of their own.
    return wxString(path.c_str(), wxConvFile);
}

std::string ToPath(const wxString& path)
{
    const wxScopedCharBuffer bytes = path.fn_str();
    return bytes.data() ? std::string(bytes.data(), bytes.length()) : std::string();
}

wxString FromShownBytes(const std::string& text)
{
    const wxString utf8 = wxString::FromUTF8(text.c_str(), text.size());
    if (!utf8.empty() || text.empty())
        return utf8;
    return wxString::From8BitData(text.c_str(), text.size());
}
