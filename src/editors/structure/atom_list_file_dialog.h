// The dialog "Read Atoms List from File": the field string and the name of
// an atom-list text file (editors/structure/atom_list_file.h), read by name
// or through the file chooser into the input atoms.
#pragma once

#include "base/validialog_gui.h"

#include <string>

class Catfile : public Validialog {
public:
    enum {
        ID_FIELDS = 8732,
        ID_FILE_NAME = 8136,
        ID_READ = 8325,
        ID_BROWSE = 8137,
        ID_VOCABULARY = 9021,
        ID_FILE_LABEL = 9025,
    };

    // Shows the field string and the file name last stored. Read Named
    // File stores both and reads the file; Browse stores the field string,
    // and when a file is chosen stores its name and reads it; either then
    // ends the dialog, and Run returns whether the atoms were read. OK ends
    // it without storing or reading and returns true; Cancel returns false.
    bool Run(wxWindow* parent);

    void OnRead(wxCommandEvent& event);
    void OnBrowse(wxCommandEvent& event);

private:
    void CreateControls();
    // The field string into atom_file_fields, cut to the room it has in the
    // preferences.
    void StoreFieldString();
    void ReadAndEnd();

    std::string file_name_;
    std::string fields_;
    bool read_ = true;
};
