// The graphics output commands of the atoms and spectra windows: the print
// options, raster files, metafiles, PostScript output and the screen copy.
// Each takes the output target of the window (0 atoms window, 1 spectra
// window), the window and the name of its picture ("Atoms Window",
// "Spectra Window").
#pragma once

#include "base/validialog_gui.h"

#include <memory>
#include <string>
#include <vector>

class wxBitmap;
class wxDC;
class wxString;
class wxWindow;

// "Print Structure Image" (graph_kind 0) or "Print Vibrational Spectra"
// (graph_kind 3): the print options; true on OK with PrintSettings stored,
// after which the caller prints (a MyPrintout).
class Cgprint : public Validialog {
public:
    enum {
        ID_PATTERN_SERIES = 18468,
        ID_OUTPUT_TYPE = 18469,
        ID_BACKGROUND = 18481,
        ID_COLOR = 18485,
        ID_OFFSET_ACROSS = 18486,
        ID_OFFSET_DOWN = 18487,
        ID_SIZE_ACROSS = 18488,
        ID_SIZE_DOWN = 18489,
        ID_USE_PATTERNS = 18510,
        ID_MEMORY = 18511,
        ID_UNITS = 18512,
        ID_MEMORY_LABEL = 18513,
    };
    bool Run(wxWindow* parent);

private:
    void CreateControls();
    void OnUnits(wxCommandEvent& event);

    int use_frame_ = 1;
    bool colour_ = true;
    bool background_ = false;
    bool use_patterns_ = false;
    int coarse_ = 0;
    int memory_kb_ = 0;
    int unit_index_ = 0;   // 0 inches, 1 centimetres
    int shown_unit_ = 0;
    double frame_[4] = {};   // across, down, offset across, offset down in the shown unit
};

// The frame of the printed picture in device dots of a page of page_width x
// page_height dots at dpi_x x dpi_y dots per inch: the frame of
// PrintSettings from the top-left corner of the printable area, or the page
// less page_margins, placed inside those margins.
struct PrintFrame {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
PrintFrame PrintFrameOf(double dpi_x, double dpi_y, int page_width, int page_height);

// Draws the page of the current picture (graph_kind) on a printer's device
// context: the frame of PrintSettings (or the page less page_margins) at
// the context's own resolution across and down.
void PrintGraphicPage(wxDC& dc);

// "Raster (Bitmap) File - <window>": the raster settings, then imgout.
class Craster : public Validialog {
public:
    enum {
        ID_RESOLUTION_LABEL = 18465,
        ID_FILE_TYPE = 18468,
        ID_ACROSS = 18477,
        ID_DOWN = 18478,
        ID_COMPRESS = 18483,
        ID_UNITS = 18484,
        ID_MEMORY = 18491,
        ID_PIXEL_SIZE = 18496,
        ID_DOTS_PER_UNIT = 18497,
        ID_PATTERNS = 18498,
    };
    // True when OK was pressed and the writer ran, whatever it did.
    bool Run(int target, wxWindow* window, const wxString& picture);
    bool Validate() override;

private:
    void CreateControls();
    void OnUnits(wxCommandEvent& event);
    void OnFileType(wxCommandEvent& event);
    void ConvertFrameUnits();
    void UpdateCaption();
    // Enables the 16-bit choice for the file type selected in the dialog.
    void ShowDepthsOfFileType();

    wxString title_;  // the picture's name: a caption holds every character
    int file_type_index_ = 0;
    int pixel_size_index_ = 3;
    int unit_index_ = 1;
    double across_ = 0.0;
    double down_ = 0.0;
    double dots_per_unit_ = 0.0;
    int coarse_ = 0;
    int memory_kb_ = 0;
    bool compress_ = false;
    int shown_unit_ = 2;      // 1 dots, 2 inches, 3 centimetres
    double dialog_dpi_ = 96.0;
};

// "Windows Metafile - <window>": the picture as a standard, placeable or
// enhanced Windows metafile, to a file or the clipboard.
class Cmetafile : public Validialog {
public:
    enum {
        ID_DESTINATION = 18468,
        ID_COLOR = 18469,
        ID_ACROSS = 18477,
        ID_DOWN = 18478,
        ID_USE_PALETTE = 18479,
        ID_SCALING = 18480,
        ID_BACKGROUND = 18481,
        ID_UNITS = 18484,
        ID_TYPE = 18490,
        ID_RESOLUTION_LABEL = 18513,
    };
    // kind 0 the structure, 1 the spectra. True when a metafile was made
    // and delivered (or its delivery failed after it was reported); false
    // on Cancel, a cancelled file chooser, or a metafile not made.
    bool Run(int kind, wxWindow* window, const wxString& picture);

    // Tests fix the screen resolution (dots per inch); 0 takes the screen's.
    static double fixed_screen_dpi;

private:
    void CreateControls();
    void OnUnitsChanged(wxCommandEvent& event);
    void OnDestinationChanged(wxCommandEvent& event);
    void ConvertFrameUnits();
    void UpdateCaption();
    void ShowResolution();
    // MetafileSettings.dots_per_inch and the hundredths factor for the
    // destination.
    void ApplyResolution();
    bool Deliver(const std::vector<unsigned char>& bytes, const std::string& path);

    wxString title_;  // the picture's name: a caption holds every character
    int destination_ = 0;
    int colour_ = 1;
    int unit_index_ = 1;
    bool use_palette_ = false;
    bool background_ = true;
    int type_ = 1;
    int scaling_ = 1;
    double across_ = 0.0;
    double down_ = 0.0;
    double dots_across_ = 0.0;
    double dots_down_ = 0.0;
    double inches_across_ = 0.0;
    double inches_down_ = 0.0;
    int shown_unit_ = 2;      // 1 dots, 2 inches, 3 centimetres
    double screen_dpi_ = 96.0;
    double hundredths_per_dot_ = 1.0;
    bool to_clipboard_ = false;
};

// "Direct PostScript Output - <window>": the page or EPS file through psout,
// an EPS file with a TIFF screen preview through imgout.
class Cpostsc : public Validialog {
public:
    enum {
        ID_DESTINATION = 18468,
        ID_OUTPUT_TYPE = 18469,
        ID_BACKGROUND = 18481,
        ID_UNITS = 18484,
        ID_COLOR = 18485,
        ID_OFFSET_ACROSS = 18486,
        ID_OFFSET_DOWN = 18487,
        ID_SIZE_ACROSS = 18488,
        ID_SIZE_DOWN = 18489,
        ID_ORIENTATION = 18490,
        ID_PREVIEW = 18492,
        ID_SETTINGS = 18493,
    };
    // kind is the window's picture kind, target the source of the page (0
    // atoms window, 1 spectra window). True on OK, whatever the writing did.
    bool Run(int kind, int target, wxWindow* window, const wxString& picture);

private:
    void CreateControls();
    void OnUnits(wxCommandEvent& event);
    void OnSettings(wxCommandEvent& event);
    // The TIFF preview appended to the open EPS file of a page of width x
    // height dots (the picture's own orientation).
    void WritePreview(int target, double width, double height);

    bool preview_ = false;
    bool colour_ = true;
    bool background_ = false;
    int destination_ = 1;
    int use_frame_ = 1;
    int orientation_ = 0;
    int unit_index_ = 1;
    int shown_unit_ = 2;
    double frame_[4] = {};   // across, down, offset across, offset down in the shown unit
};

// "Save Graphics Window": the picture the window shows (its kept bitmap) to
// a file or the clipboard.
void SaveGraphicsWindow(wxWindow* window, wxBitmap* bitmap);
// Its "Destination" radio box: ".BMP File", "Clipboard".
constexpr int kSaveGraphicsDestinationId = 18468;
// The copy itself: to_clipboard 1 puts the picture on the clipboard, 0 asks
// for the .bmp file; a missing or unreadable bitmap shows "BitmapToDIB
// failed".
void CopyScreenToDib(wxWindow* window, int to_clipboard, wxBitmap* bitmap);
// The packed bitmap of a kept bitmap at its own depth (above 8 bits: 24),
// or none.
std::unique_ptr<std::vector<unsigned char>> BitmapToDIB(const wxBitmap* bitmap);
