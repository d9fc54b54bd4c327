// Folders named beyond ASCII, as the file system holds their names
// (UTF-8), for the tests of the roads a file name takes; and the file-name
// fields of the dialogs seen and typed into as a user does.
#pragma once

#include <gtest/gtest.h>
#include <wx/string.h>
#include <wx/textctrl.h>
#include <wx/window.h>

#include <filesystem>
#include <ostream>
#include <string>

struct ForeignFolder {
    const char* name;     // the case's name
    const char* folder;   // the folder's name in bytes
};
inline void PrintTo(const ForeignFolder& f, std::ostream* os) { *os << f.name; }

inline const ForeignFolder kForeignFolders[] = {{"Latin", "M\xC3\xB6" "bel"},
                                                {"Chinese", "\xE6\x95\xB0\xE6\x8D\xAE"}};

inline std::string ForeignFolderCaseName(const ::testing::TestParamInfo<ForeignFolder>& info)
{
    return info.param.name;
}

// Makes the folder `name` under parent and returns its path.
inline std::string MakeFolder(const std::string& parent, const std::string& name)
{
    const std::string path = parent + "/" + name;
    std::filesystem::create_directories(path);
    return path;
}

// What a text field or a label shows, as the bytes of the file name the
// user reads there ("(none)" without such a control).
inline std::string ShownFileName(wxWindow* window, int id)
{
    wxWindow* control = window->FindWindow(id);
    if (!control)
        return "(none)";
    auto* field = wxDynamicCast(control, wxTextCtrl);
    return (field ? field->GetValue() : control->GetLabel()).utf8_string();
}

// Types the file name whose bytes are path into a text field.
inline void TypeFileName(wxWindow* window, int id, const std::string& path)
{
    if (auto* field = wxDynamicCast(window->FindWindow(id), wxTextCtrl))
        field->SetValue(wxString::FromUTF8(path.c_str(), path.size()));
}
