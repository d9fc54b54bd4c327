// The graphics output commands of the atoms and spectra windows: the print
// options, raster files, metafiles, PostScript output and the screen copy.
// Each takes the output target of the window (0 atoms window, 1 spectra
// window), the window and the name of its picture ("Atoms Window",
// "Spectra Window").
#pragma once

class wxBitmap;
class wxString;
class wxWindow;

// The print options of the picture of graph_kind; true on OK, after which
// the caller prints (a MyPrintout).
class Cgprint {
public:
    bool Run(wxWindow* parent);
};

class Craster {
public:
    bool Run(int target, wxWindow* window, const wxString& picture);
};

class Cmetafile {
public:
    bool Run(int target, wxWindow* window, const wxString& picture);
};

class Cpostsc {
public:
    bool Run(int kind, int target, wxWindow* window, const wxString& picture);
};

// "Save Graphics Window": the picture the window shows (its kept bitmap) to
// a file or the clipboard.
void SaveGraphicsWindow(wxWindow* window, wxBitmap* bitmap);
