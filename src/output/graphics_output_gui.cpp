// The output dialogs of the atoms and spectra windows: PostScript output
// (with the TIFF preview of EPS files), raster files and the print options,
// and the page of the printout.
#include "output/graphics_output_gui.h"

#include "base/app_globals.h"
#include "base/busy_state.h"
#include "base/file_chooser.h"
#include "base/program_identity.h"
#include "base/report.h"
#include "base/utilities.h"
#include "base/utilities_gui.h"
#include "base/validators.h"
#include "base/validators_gui.h"
#include "output/output_hooks.h"
#include "output/output_settings.h"
#include "output/output_state.h"
#include "output/picture_frame.h"
#include "output/postscript.h"
#include "output/postscript_settings_dialog.h"
#include "output/raster_writer.h"
#include "platform/clipboard.h"
#include "platform/metafile_dc.h"
#include "spectra/device_drawing_gui.h"
#include "view/atoms_window.h"
#include "view/structure_view.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dc.h>
#include <wx/dcclient.h>
#include <wx/dcscreen.h>
#include <wx/gdicmn.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int kBorder = 4;
constexpr int kFieldWidth = 84;
// The longest side of a raster frame, in dots.
constexpr double kLargestRasterSide = 32000.0;
// Each number is one more than the unit's position in the Units radio box of the PostScript,
// raster and metafile dialogs, hence the + 1 and - 1 where the two are converted. The same numbers
// are stored in OutputSettings.frame_units.
enum FrameUnit { kUnitDots = 1, kUnitInches = 2, kUnitCentimetres = 3 };

wxRadioBox* RadioBox(wxWindow* parent, int id, const char* label, std::vector<const char*> items,
                     bool one_row = false)
{
    wxArrayString choices;
    for (const char* item : items)
        choices.Add(item);
    // The 1 is the number of rows or of columns, depending on the style: one_row puts the items
    // side by side, otherwise they stand below each other.
    return new wxRadioBox(parent, id, label, wxDefaultPosition, wxDefaultSize, choices, 1,
                          one_row ? wxRA_SPECIFY_ROWS : wxRA_SPECIFY_COLS);
}

wxTextCtrl* Field(wxWindow* parent, int id, int width = kFieldWidth)
{
    // The field starts empty; its value arrives through the dialog's binding. A height of -1
    // leaves the height to wxWidgets.
    return new wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxSize(width, -1));
}

// A stored unit outside 1 to 3, such as 0, falls back to inches, so that the index made from it
// always fits the radio box.
int KnownUnit(int unit) { return unit >= kUnitDots && unit <= kUnitCentimetres ? unit : kUnitInches; }

// A frame value between inches and a unit (dots at dpi dots per inch).
double FromInches(double inches, int unit, double dpi)
{
    // Two inches at 300 dpi are 600 dots or 5.08 cm. The resolution matters for dots alone;
    // ToInches is the exact inverse and needs the same dpi to give the old value back.
    if (unit == kUnitDots)
        return inches * dpi;
    return unit == kUnitCentimetres ? inches * cm_per_inch : inches;
}
double ToInches(double value, int unit, double dpi)
{
    // Divides by dpi, so a frame in dots needs a resolution other than 0.
    if (unit == kUnitDots)
        return value / dpi;
    return unit == kUnitCentimetres ? value / cm_per_inch : value;
}

// The "Frame" box: column heads over a grid of Size and Offset rows, the
// fields across and down.
wxSizer* FrameBox(wxWindow* parent, const int ids[4])
{
    // The ids come in the order size across, size down, offset across, offset down, which is also
    // the order of the frame_ values the dialogs bind to these fields.
    auto* frame = new wxStaticBoxSizer(wxVERTICAL, parent, "Frame");
    wxWindow* box = frame->GetStaticBox();
    // Three columns filled row by row, so the order of the Add calls decides where each control
    // stands. The empty text below holds the corner cell, without which the heads would move one
    // column to the left.
    auto* grid = new wxFlexGridSizer(3, kBorder, 2 * kBorder);
    grid->Add(new wxStaticText(box, wxID_ANY, ""));
    grid->Add(new wxStaticText(box, wxID_ANY, "Across"), 0, wxALIGN_CENTER_HORIZONTAL);
    grid->Add(new wxStaticText(box, wxID_ANY, "Down"), 0, wxALIGN_CENTER_HORIZONTAL);
    grid->Add(new wxStaticText(box, wxID_ANY, "Size:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(Field(box, ids[0]));
    grid->Add(Field(box, ids[1]));
    grid->Add(new wxStaticText(box, wxID_ANY, "Offset:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(Field(box, ids[2]));
    grid->Add(Field(box, ids[3]));
    frame->Add(grid, 0, wxALL, kBorder);
    return frame;
}

// The "Frame size" box: the Across and Down fields.
wxSizer* FrameSizeBox(wxWindow* parent, int across_id, int down_id)
{
    auto* frame = new wxStaticBoxSizer(wxVERTICAL, parent, "Frame size");
    wxWindow* box = frame->GetStaticBox();
    // Two columns here, a label and its field in each row.
    auto* grid = new wxFlexGridSizer(2, kBorder, 2 * kBorder);
    grid->Add(new wxStaticText(box, wxID_ANY, "Across"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(Field(box, across_id));
    grid->Add(new wxStaticText(box, wxID_ANY, "Down"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(Field(box, down_id));
    frame->Add(grid, 0, wxALL, kBorder);
    return frame;
}

// The output state a road changes for its page and puts back.
struct DeviceResolution {
    // The initializers copy the globals at the moment the object is made, so it must be created
    // before they are changed. There is no destructor doing the work: Restore has to be called.
    double aspect = output_aspect;
    double dpi_x = output_dpi_x;
    double dpi_y = output_dpi_y;
    void Restore() const
    {
        output_aspect = aspect;
        output_dpi_x = dpi_x;
        output_dpi_y = dpi_y;
    }
};

} // namespace

// ---------------------------------------------------------------------------
// Cpostsc
// ---------------------------------------------------------------------------

bool Cpostsc::Run(int, int target, wxWindow* window, const wxString& picture)
{
    // The dialog works on member copies of the settings, so Cancel leaves the frame and the
    // choices as they were. On OK the copies are stored, the frame is checked, psout writes the
    // page and WritePreview adds the preview to an EPS file. The settings stay stored even when
    // the frame is then refused.
    PostScriptOutputSettings& ps = PostScriptSettings;
    // The resolution converts the frame here and is a divisor after OK, so a value too small to be
    // usable is replaced before its first use.
    if (ps.dots_per_inch < 50.0)
        ps.dots_per_inch = 300.0;
    preview_ = ps.preview != 0;
    colour_ = ps.black_and_white == 0;
    background_ = ps.background != 0;
    // A stored destination other than 1 (File) is shown as 0 (Printer).
    destination_ = ps.destination == 1 ? 1 : 0;
    use_frame_ = ps.use_frame != 0 ? 1 : 0;
    // The radio box lists Portrait first, so its index is the reverse of the portrait flag.
    orientation_ = ps.portrait ? 0 : 1;
    shown_unit_ = KnownUnit(OutputSettings.frame_units);
    unit_index_ = shown_unit_ - 1;
    // Settings hold the frame in inches whatever unit is shown; frame_ holds the same four values
    // in the shown unit.
    const double inches[4] = {ps.frame_across, ps.frame_down, ps.frame_offset_across, ps.frame_offset_down};
    for (int k = 0; k < 4; ++k)
        frame_[k] = FromInches(inches[k], shown_unit_, ps.dots_per_inch);

    if (!Create(window, "PostScript Output", "STR_OUTPUT_POSTSCRIPT"))
        return false;
    CreateControls();
    BindCheckBox(ID_PREVIEW, &preview_);
    BindCheckBox(ID_COLOR, &colour_);
    BindCheckBox(ID_BACKGROUND, &background_);
    BindRadioBox(ID_DESTINATION, &destination_);
    BindRadioBox(ID_OUTPUT_TYPE, &use_frame_);
    BindRadioBox(ID_ORIENTATION, &orientation_);
    BindRadioBox(ID_UNITS, &unit_index_);
    BindDouble(ID_SIZE_ACROSS, &frame_[0]);
    BindDouble(ID_SIZE_DOWN, &frame_[1]);
    BindDouble(ID_OFFSET_ACROSS, &frame_[2]);
    BindDouble(ID_OFFSET_DOWN, &frame_[3]);
    SetTitle("Direct PostScript Output - " + picture);
    Bind(wxEVT_RADIOBOX, &Cpostsc::OnUnits, this, ID_UNITS);
    Bind(wxEVT_BUTTON, &Cpostsc::OnSettings, this, ID_SETTINGS);
    Layout();
    Fit();
    if (RunModal() != wxID_OK)
        return false;

    // The frame in dots of the resolution as it is now (Settings... may
    // have changed it).
    const double dpi = ps.dots_per_inch;
    double dots[4];
    // A frame typed in dots keeps its dots when the resolution has changed, and one typed in
    // inches keeps its inches. After a change from 300 to 600 dpi, 600 dots become 1 inch instead
    // of 2, while 2 inches become 1200 dots instead of 600.
    for (int k = 0; k < 4; ++k)
        dots[k] = shown_unit_ == kUnitDots ? frame_[k] : ToInches(frame_[k], shown_unit_, dpi) * dpi;
    ps.frame_across = dots[0] / dpi;
    ps.frame_down = dots[1] / dpi;
    ps.frame_offset_across = dots[2] / dpi;
    ps.frame_offset_down = dots[3] / dpi;
    // shown_unit_ is the unit that frame_ is really in, since OnUnits changes both together.
    OutputSettings.frame_units = shown_unit_;
    ps.black_and_white = colour_ ? 0 : 1;
    ps.preview = preview_ ? 1 : 0;
    ps.use_frame = use_frame_;
    ps.portrait = orientation_ == 0 ? 1 : 0;
    ps.destination = destination_;
    ps.background = background_ ? 1 : 0;

    double width = dots[0], height = dots[1], x = dots[2], y = dots[3];
    // A full page takes the place of the typed frame for this output, while the typed frame stays
    // in the settings. A page of 8.5 x 11 inches with margins of 0.5 has 7.5 x 10 printable; at
    // 300 dpi that gives 2250 x 3000 dots in portrait and 3000 x 2250 in landscape.
    if (!use_frame_) {
        ps.printable_width = ps.page_width - 2.0 * ps.margin_across;
        ps.printable_height = ps.page_height - 2.0 * ps.margin_down;
        width = (ps.portrait ? ps.printable_width : ps.printable_height) * dpi;
        height = (ps.portrait ? ps.printable_height : ps.printable_width) * dpi;
        x = y = 0.0;
    }
    // Checked before the device and resolution globals change, so a refusal has none of them to
    // put back.
    if (!FrameHoldsPicture(target, kPlotDevicePostScript, width, height, dpi, ps.black_and_white != 0)) {
        output_error = 1;
        return false;
    }
    output_device = kOutputPostScript;
    output_portrait = ps.portrait;
    output_monochrome = ps.black_and_white;
    // A preview can only go into a file: with the printer as destination the check box has no
    // effect.
    raster_into_eps = preview_ && destination_ == 1 ? 1 : 0;

    // Must stand before the next lines, which overwrite the values it keeps.
    const DeviceResolution saved;
    output_aspect = 1.0;
    output_dpi_x = output_dpi_y = dpi;
    metafile_dash_length = dpi * dash_length;
    // The writer takes the frame along the paper's axes.
    if (ps.portrait)
        psout(x, y, width, height, target);
    else
        psout(y, x, height, width, target);
    // The preview is appended to the file that psout has left open. Without a handle, or after an
    // error in the page, there is nothing to append to.
    if (raster_into_eps) {
        if (output_file_handle && !output_error)
            WritePreview(target, width, height);
        // Cleared in either case, so that a later raster output is not taken for a preview.
        raster_into_eps = 0;
    }
    saved.Restore();
    return true;
}

// Draws the picture once more as a TIFF image behind the PostScript page, then goes back and fills
// in the 30-byte header that tells a reader where both sections lie. The output file must be open,
// with room for the header at its start, and is closed on each path. The raster settings and the
// pattern series are borrowed for imgout and put back at the end.
void Cpostsc::WritePreview(int target, double width, double height)
{
    RasterOutputSettings& raster = RasterSettings;
    PostScriptOutputSettings& ps = PostScriptSettings;
    output_device = kOutputRaster;
    // imgout takes its file type, depth and resolution from the global settings, so the user's own
    // are copied before they are overwritten.
    const RasterOutputSettings saved_raster = raster;
    const int saved_patterns = OutputSettings.pattern_series;
    output_portrait = ps.portrait;
    // The same size in inches at the screen's resolution: 2400 dots at 300 dpi are 8 inches, which
    // makes 768 dots at 96 dpi.
    const double preview_width = width * output_dots_per_inch / ps.dots_per_inch;
    const double preview_height = height * output_dots_per_inch / ps.dots_per_inch;

    // A "Screen" preview has the depth of the display.
    ps.preview_bits = wxDisplayDepth();
    raster.file_type = kRasterTiff;
    // Black and white wins over the display's depth. Otherwise 4 and 8 bits are taken as they are,
    // 16, 24 and 32 become 24, and what is left, such as 1, becomes 1.
    if (ps.black_and_white || ps.preview_mono)
        raster.bits_per_pixel = 1;
    else if (ps.preview_bits == 4 || ps.preview_bits == 8)
        raster.bits_per_pixel = ps.preview_bits;
    else
        raster.bits_per_pixel = ps.preview_bits >= 16 ? 24 : 1;

    // The header's place was written zeroed; the preview follows the page at
    // an even position.
    std::fill(std::begin(eps_binary_header), std::end(eps_binary_header), 0);
    const long end = std::ftell(output_file_handle);
    // ftell answers -1 on failure, which this test catches together with a file shorter than its
    // header. The length below would come out negative in both cases.
    if (end < 30) {
        ShowMessage("SetFilePointer failure - pstif1", "Error");
        ShowMessage("Error in pstif before imgout", "Error");
    } else {
        // The PostScript section is the file so far less the 30 header bytes. With the page ending
        // at 10031 its length is 10001.
        PutLittle32(eps_binary_header + 8, static_cast<std::uint32_t>(end - 30));
        // Adds 1 to an odd end: 10031 gives 10032, while 10032 stays.
        PutLittle32(eps_binary_header + 20, static_cast<std::uint32_t>(end + (end & 1)));
        // Cleared so that the test after imgout sees errors of the preview alone.
        output_error = 0;
        raster.dots_per_inch = output_dots_per_inch;
        // The preview uses pattern series 0, which the raster dialog calls Fine, whatever the user
        // has set for raster files.
        OutputSettings.pattern_series = 0;
        output_aspect = 1.0;
        // The drawing now runs at the screen's resolution. Cpostsc::Run puts its saved values back
        // after this method returns.
        output_dpi_x = output_dpi_y = output_dots_per_inch;
        metafile_dash_length = output_dots_per_inch * dash_length;
        imgout(target, preview_width, preview_height);
        if (output_error) {
            ShowMessage("Error in imgout", "Error");
            // The file stays a valid EPS file: no preview section, and no
            // bytes of the failed one behind the page.
            PutLittle32(eps_binary_header + 20, 0);
            PutLittle32(eps_binary_header + 24, 0);
            TruncateOutputFile(end);
        }
        const unsigned char magic[4] = {0xC5, 0xD0, 0xD3, 0xC6};
        std::copy(std::begin(magic), std::end(magic), eps_binary_header);
        // The PostScript section starts right behind the header. The fields at 12 and 16 describe
        // a metafile preview in the binary EPS format and stay 0, as the preview here is a TIFF.
        PutLittle32(eps_binary_header + 4, 30);
        PutLittle32(eps_binary_header + 12, 0);
        PutLittle32(eps_binary_header + 16, 0);
        // All bits set means that the header carries no checksum.
        PutLittle16(eps_binary_header + 28, 0xFFFF);
        const char* failure = nullptr;
        // The header can only be written now, when the lengths of the sections are known, so the
        // position goes back to the start and the bytes reserved there are overwritten.
        if (std::fseek(output_file_handle, 0, SEEK_SET) != 0)
            failure = "SetFilePointer failure - pstif2";
        else if (std::fwrite(eps_binary_header, 1, sizeof eps_binary_header, output_file_handle) !=
                 sizeof eps_binary_header)
            failure = "WriteFile error - pstif2";
        if (failure)
            ShowMessage(OutputFailure(failure, errno), "Error");
    }
    // Buffered bytes may reach the disk only on closing, so a failure here is a write error like
    // the ones above.
    if (CloseOutputFile() != 0)
        ShowMessage(OutputFailure("WriteFile error - pstif2", errno), "Error");
    const int compress = raster.compress;
    // The assignment restores the whole structure; compress alone keeps the value it has after
    // imgout.
    raster = saved_raster;
    raster.compress = compress;
    OutputSettings.pattern_series = saved_patterns;
}

void Cpostsc::OnUnits(wxCommandEvent&)
{
    auto* units = wxDynamicCast(FindWindow(ID_UNITS), wxRadioBox);
    if (!units)
        return;
    // Positions start at 0 and units at 1.
    const int unit = units->GetSelection() + 1;
    // When a field cannot be read, the numbers stay in the old unit, so the radio box has to go
    // back to it. Otherwise 2 inches would be shown as 2 cm.
    if (!TransferDataFromWindow()) {
        units->SetSelection(shown_unit_ - 1);
        return;
    }
    const double dpi = PostScriptSettings.dots_per_inch;
    // Goes through inches, so one pair of functions covers each change of unit: 600 dots at 300
    // dpi become 2 inches and then 5.08 cm.
    for (double& value : frame_)
        value = FromInches(ToInches(value, shown_unit_, dpi), unit, dpi);
    shown_unit_ = unit;
    // Set before the transfer, which writes the bound members back into the controls.
    unit_index_ = unit - 1;
    TransferDataToWindow();
    Refresh();
}

void Cpostsc::OnSettings(wxCommandEvent&)
{
    // The frame fields are not recomputed here. A resolution changed in that dialog takes effect
    // when Run or OnUnits next reads it from PostScriptSettings.
    Cpsset settings;
    settings.Run(this);
}

void Cpostsc::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* checks = new wxBoxSizer(wxHORIZONTAL);
    checks->Add(new wxCheckBox(this, ID_PREVIEW, "Screen Preview"), 0, wxALL, kBorder);
    checks->Add(new wxCheckBox(this, ID_COLOR, "Color"), 0, wxALL, kBorder);
    checks->Add(new wxCheckBox(this, ID_BACKGROUND, "Background (color only)"), 0, wxALL, kBorder);
    top->Add(checks, 0, wxALL, kBorder);

    auto* radios = new wxBoxSizer(wxHORIZONTAL);
    // The item order of these boxes is fixed by Run, which stores the positions: Printer is 0 and
    // File 1, Full page 0 and Frame 1, Portrait 0 and Landscape 1.
    radios->Add(RadioBox(this, ID_DESTINATION, "Destination", {"Printer", "File"}), 0, wxALL, kBorder);
    radios->Add(RadioBox(this, ID_OUTPUT_TYPE, "Output type", {"Full page", "Frame"}), 0, wxALL, kBorder);
    radios->Add(RadioBox(this, ID_ORIENTATION, "Orientation", {"Portrait", "Landscape"}), 0, wxALL, kBorder);
    top->Add(radios, 0, wxALL, kBorder);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(CreateButtonRow(this, {wxID_OK, wxID_CANCEL, kHelpButtonId}), 0, wxALIGN_CENTER_VERTICAL);
    buttons->Add(new wxButton(this, ID_SETTINGS, "Settings..."), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4 * kBorder);
    top->Add(buttons, 0, wxALL, kBorder);

    auto* frame_row = new wxBoxSizer(wxHORIZONTAL);
    frame_row->Add(RadioBox(this, ID_UNITS, "Units for frame", {"Dots", "Inches", "Centimeters"}), 0, wxALL, kBorder);
    const int ids[4] = {ID_SIZE_ACROSS, ID_SIZE_DOWN, ID_OFFSET_ACROSS, ID_OFFSET_DOWN};
    frame_row->Add(FrameBox(this, ids), 0, wxALL, kBorder);
    top->Add(frame_row, 0, wxALL, kBorder);
    SetSizerAndFit(top);
}

// ---------------------------------------------------------------------------
// Craster
// ---------------------------------------------------------------------------

bool Craster::Run(int target, wxWindow* window, const wxString& picture)
{
    // Like the PostScript dialog this edits member copies and stores them on OK. It then lends the
    // raster resolution to the output globals while imgout draws, and gives the screen's values
    // back. A refused frame sets output_error and returns false with the settings already stored.
    RasterOutputSettings& raster = RasterSettings;
    title_ = picture;
    // File types are stored as 1 to 4 and shown as 0 to 3; a value outside that range is shown as
    // .BMP.
    file_type_index_ = raster.file_type >= 1 && raster.file_type <= 4 ? raster.file_type - 1 : 0;
    // The reverse of the depths table used after OK. A depth without a button of its own, such as
    // 4, is shown as 24 bits.
    switch (raster.bits_per_pixel) {
    case 1: pixel_size_index_ = 0; break;
    case 8: pixel_size_index_ = 1; break;
    case 16: pixel_size_index_ = 2; break;
    default: pixel_size_index_ = 3; break;
    }
    // A 16-bit setting beside another type than BMP is written in 24 bits:
    // the dialog shows it so.
    if (pixel_size_index_ == 2 && file_type_index_ != 0)
        pixel_size_index_ = 3;
    // The dialog knows only Fine and Coarse, so any series other than 0 shows as Coarse and is
    // stored as 32 on OK.
    coarse_ = OutputSettings.pattern_series != 0 ? 1 : 0;
    shown_unit_ = KnownUnit(OutputSettings.frame_units);
    unit_index_ = shown_unit_ - 1;
    memory_kb_ = OutputSettings.memory_limit_kb;
    compress_ = raster.compress != 0;
    dialog_dpi_ = raster.dots_per_inch;
    across_ = FromInches(raster.frame_across, shown_unit_, dialog_dpi_);
    down_ = FromInches(raster.frame_down, shown_unit_, dialog_dpi_);
    // The resolution per shown unit: 300 dpi is 300 per inch or about 118.11 per centimetre, and
    // with dots as the unit it is 1.
    dots_per_unit_ = shown_unit_ == kUnitDots ? 1.0 : shown_unit_ == kUnitInches ? dialog_dpi_ : dialog_dpi_ / cm_per_inch;

    if (!Create(window, "Raster Files", "STR_OUTPUT_RASTER"))
        return false;
    CreateControls();
    BindRadioBox(ID_FILE_TYPE, &file_type_index_);
    BindRadioBox(ID_PIXEL_SIZE, &pixel_size_index_);
    BindRadioBox(ID_UNITS, &unit_index_);
    // A frame or resolution of no size makes no picture.
    BindDouble(ID_ACROSS, &across_, true, 0.001, 1e9);
    BindDouble(ID_DOWN, &down_, true, 0.001, 1e9);
    BindCheckBox(ID_COMPRESS, &compress_);
    BindDouble(ID_DOTS_PER_UNIT, &dots_per_unit_, true, 0.001, 1e9);
    BindRadioBox(ID_PATTERNS, &coarse_);
    BindInt(ID_MEMORY, &memory_kb_);
    // Needs the controls to exist, because it also sets the resolution label and switches the
    // 16-bit choice on or off.
    UpdateCaption();
    Bind(wxEVT_RADIOBOX, &Craster::OnUnits, this, ID_UNITS);
    Bind(wxEVT_RADIOBOX, &Craster::OnFileType, this, ID_FILE_TYPE);
    Layout();
    Fit();
    if (RunModal() != wxID_OK)
        return false;

    raster.compress = compress_ ? 1 : 0;
    OutputSettings.memory_limit_kb = memory_kb_;
    raster.file_type = file_type_index_ + 1;
    const int depths[4] = {1, 8, 16, 24};
    // The clamp keeps the index inside the table even if the radio box reports no selection as -1.
    raster.bits_per_pixel = depths[std::clamp(pixel_size_index_, 0, 3)];
    OutputSettings.frame_units = shown_unit_;
    OutputSettings.pattern_series = coarse_ ? 32 : 0;
    double dots_across = across_, dots_down = down_;
    // The typed resolution counts only when the frame is in inches or centimetres; for dots the
    // earlier one stays in force. About 118.11 per centimetre gives back 300 dpi, and a side of 4
    // inches gives 1200 dots.
    if (shown_unit_ != kUnitDots) {
        raster.dots_per_inch = shown_unit_ == kUnitInches ? dots_per_unit_ : dots_per_unit_ * cm_per_inch;
        dots_across = across_ * dots_per_unit_;
        dots_down = down_ * dots_per_unit_;
    }
    // Stored in inches, with the resolution just set, so that the next dialog can show the frame
    // in whatever unit is then chosen.
    raster.frame_across = dots_across / raster.dots_per_inch;
    raster.frame_down = dots_down / raster.dots_per_inch;
    if (!FrameHoldsPicture(target, kPlotDeviceContext, dots_across, dots_down, raster.dots_per_inch,
                           raster.bits_per_pixel == 1)) {
        output_error = 1;
        return false;
    }

    output_portrait = 1;
    // imgout also draws the preview of EPS files. Both this flag and preview_mono are cleared so
    // that it writes a raster file of its own.
    raster_into_eps = 0;
    PostScriptSettings.preview_mono = 0;
    metafile_dash_length = raster.dots_per_inch * dash_length;
    // Kept because output_dots_per_inch otherwise stands for the screen: UpdateCaption shows it as
    // the current screen resolution, and WritePreview sizes the preview by it.
    const double saved_dpi = output_dots_per_inch, saved_dpi_x = output_dpi_x;
    output_dots_per_inch = output_dpi_x = raster.dots_per_inch;
    output_monochrome = raster.bits_per_pixel == 1 ? 1 : 0;
    // Set just around the drawing, so that other code sees it only while the pass runs.
    output_pass_running = 1;
    imgout(target, dots_across, dots_down);
    output_pass_running = 0;
    output_dots_per_inch = saved_dpi;
    output_dpi_x = saved_dpi_x;
    return true;
}

bool Craster::Validate()
{
    // The fields' own checks run first, so the limit below is tested on entries that have passed
    // them.
    if (!Validialog::Validate())
        return false;
    // Frames beyond what a band can be drawn on are refused in the unit
    // they are typed in.
    auto* units = wxDynamicCast(FindWindow(ID_UNITS), wxRadioBox);
    // wxWidgets validates before it transfers, so the members may still hold older values here.
    // The unit, the resolution and the sizes are therefore read from the controls, with the
    // members as a fallback.
    const int unit = units ? units->GetSelection() + 1 : shown_unit_;
    double dots_per_unit = 1.0;
    if (unit != kUnitDots) {
        double typed = 0.0;
        auto* field = wxDynamicCast(FindWindow(ID_DOTS_PER_UNIT), wxTextCtrl);
        if (field && field->GetValue().ToCDouble(&typed))
            dots_per_unit = typed;
        else
            dots_per_unit = dots_per_unit_;
    }
    // At 300 dots per inch the limit of 32000 dots is about 106.7 inches, or 270.9 cm; in dots it
    // is 32000 itself.
    const double largest = kLargestRasterSide / dots_per_unit;
    for (int id : {ID_ACROSS, ID_DOWN}) {
        auto* field = wxDynamicCast(FindWindow(id), wxTextCtrl);
        double value = 0.0;
        if (!field || !field->GetValue().ToCDouble(&value))
            continue;
        if (value > largest) {
            // The field at fault gets the focus, so the user is back in it when the message is
            // closed. Returning false keeps the dialog open.
            field->SetFocus();
            AskQuestion(HigherLimitMessage(value, largest, FieldName(field)), kNumberFieldCaption,
                        wxOK | wxICON_EXCLAMATION | wxCENTRE);
            return false;
        }
    }
    return true;
}

void Craster::OnUnits(wxCommandEvent&)
{
    auto* units = wxDynamicCast(FindWindow(ID_UNITS), wxRadioBox);
    if (!units)
        return;
    // As long as a field cannot be read nothing is converted, and the radio box returns to the
    // unit the numbers are in.
    if (!TransferDataFromWindow()) {
        units->SetSelection(shown_unit_ - 1);
        return;
    }
    // Relies on the transfer above, which has put the new choice into unit_index_ and the typed
    // values into the members.
    ConvertFrameUnits();
    UpdateCaption();
    Refresh();
}

void Craster::ConvertFrameUnits()
{
    // At this point unit_index_ holds the new unit and shown_unit_ the one the values are still
    // in. The sizes go to dots, then to inches, then to the new unit, so the picture keeps its
    // size.
    RasterOutputSettings& raster = RasterSettings;
    const int unit = unit_index_ + 1;
    double dots_across = across_, dots_down = down_;
    if (shown_unit_ != kUnitDots) {
        // The typed resolution is stored at once, because the sizes in inches below are worked out
        // with it.
        dialog_dpi_ = raster.dots_per_inch = shown_unit_ == kUnitInches ? dots_per_unit_ : dots_per_unit_ * cm_per_inch;
        dots_across = across_ * dots_per_unit_;
        dots_down = down_ * dots_per_unit_;
    }
    const double inches_across = dots_across / raster.dots_per_inch;
    const double inches_down = dots_down / raster.dots_per_inch;
    // Leaving inches at 300 dpi, 4 inches become 1200 dots or 10.16 cm.
    across_ = FromInches(inches_across, unit, dialog_dpi_);
    down_ = FromInches(inches_down, unit, dialog_dpi_);
    // The resolution field follows the unit: 300 per inch turns into about 118.11 per centimetre,
    // and into 1 for dots.
    dots_per_unit_ = unit == kUnitDots ? 1.0 : unit == kUnitInches ? dialog_dpi_ : dialog_dpi_ / cm_per_inch;
    shown_unit_ = unit;
    TransferDataToWindow();
}

void Craster::UpdateCaption()
{
    SetTitle("Raster (Bitmap) File - " + title_);
    // An index other than 0 or 1 falls back to 1, which keeps the lookup inside the unit names.
    const int unit = length_unit_index >= 0 && length_unit_index < 2 ? length_unit_index : 1;
    SetControlLabel(ID_RESOLUTION_LABEL,
                    FromBytes(FormatString("Current screen resolution (dots per %s): %d", length_unit_names[unit].c_str(),
                                           RoundHalfAway(output_dots_per_inch * length_unit_factor))));
    ShowDepthsOfFileType();
}

void Craster::OnFileType(wxCommandEvent&) { ShowDepthsOfFileType(); }

void Craster::ShowDepthsOfFileType()
{
    auto* types = wxDynamicCast(FindWindow(ID_FILE_TYPE), wxRadioBox);
    auto* sizes = wxDynamicCast(FindWindow(ID_PIXEL_SIZE), wxRadioBox);
    if (!types || !sizes)
        return;
    // Only a BMP file holds 16-bit pixels; for the other types the choice
    // moves to 24 bits where the user sees it, so that no file is written
    // in a depth other than the one shown.
    const bool bmp = types->GetSelection() == 0;
    // Switches off the third button alone; the other depths stay available for each file type.
    sizes->Enable(2, bmp);
    // Moves the control only. The bound member follows when the dialog next transfers its data.
    if (!bmp && sizes->GetSelection() == 2)
        sizes->SetSelection(3);
}

void Craster::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* choices = new wxBoxSizer(wxHORIZONTAL);
    // The positions matter: Run stores the position plus 1 as the file type, and
    // ShowDepthsOfFileType takes position 0 for BMP.
    choices->Add(RadioBox(this, ID_FILE_TYPE, "File type", {".BMP", ".PCX", ".TIF", ".PNG"}), 0, wxALL, kBorder);
    choices->Add(RadioBox(this, ID_PIXEL_SIZE, "Pixel size",
                          {"Black and White (1-bit)", "Color - 8-bit", "Color - 16-bit (.BMP only)", "Color - 24-bit"}),
                 0, wxALL, kBorder);
    choices->Add(CreateButtonRow(this, {wxID_OK, wxID_CANCEL, kHelpButtonId}), 0, wxALL, kBorder);
    top->Add(choices, 0, wxALL, kBorder);

    auto* frame_row = new wxBoxSizer(wxHORIZONTAL);
    frame_row->Add(RadioBox(this, ID_UNITS, "Units for frame", {"Dots", "Inches", "Centimeters"}), 0, wxALL, kBorder);
    frame_row->Add(FrameSizeBox(this, ID_ACROSS, ID_DOWN), 0, wxALL, kBorder);
    frame_row->Add(new wxCheckBox(this, ID_COMPRESS, "Compress (.TIF, .BMP 4- and 8-bit only)"), 0,
                   wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    top->Add(frame_row, 0, wxALL, kBorder);

    // UpdateCaption writes the text of this label, so it must run after the controls are made.
    top->Add(new wxStaticText(this, ID_RESOLUTION_LABEL, "Static0"), 0, wxALL, 2 * kBorder);
    auto* resolution = new wxBoxSizer(wxHORIZONTAL);
    resolution->Add(new wxStaticText(this, wxID_ANY, "Nominal dots per unit:"), 0, wxALIGN_CENTER_VERTICAL | wxALL,
                    kBorder);
    resolution->Add(Field(this, ID_DOTS_PER_UNIT), 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    resolution->Add(RadioBox(this, ID_PATTERNS, "Patterns (b/w only)", {"Fine", "Coarse"}, true), 0, wxALL, kBorder);
    top->Add(resolution, 0, wxALL, kBorder);
    auto* memory = new wxBoxSizer(wxHORIZONTAL);
    memory->Add(new wxStaticText(this, wxID_ANY, "Maximum memory (kb) - 0 to use all:"), 0,
                wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    memory->Add(Field(this, ID_MEMORY, 70), 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    top->Add(memory, 0, wxALL, kBorder);
    SetSizerAndFit(top);
}

// ---------------------------------------------------------------------------
// Cgprint and the printed page
// ---------------------------------------------------------------------------

bool Cgprint::Run(wxWindow* parent)
{
    // Collects the print settings and stores them on OK; the printing itself is left to the
    // caller, who learns from the result whether to go on.
    PrintOutputSettings& print = PrintSettings;
    // This dialog offers inches (0) and centimetres (1) only, so a frame unit of dots left by
    // another dialog is shown as inches.
    shown_unit_ = OutputSettings.frame_units == kUnitCentimetres ? 1 : 0;
    unit_index_ = shown_unit_;
    const double inches[4] = {print.frame_across, print.frame_down, print.frame_offset_across, print.frame_offset_down};
    for (int k = 0; k < 4; ++k)
        frame_[k] = shown_unit_ ? inches[k] * cm_per_inch : inches[k];
    use_frame_ = print.use_frame ? 1 : 0;
    colour_ = print.colour != 0;
    background_ = print.background != 0;
    use_patterns_ = print.use_patterns != 0;
    coarse_ = OutputSettings.pattern_series != 0 ? 1 : 0;
    memory_kb_ = OutputSettings.memory_limit_kb;

    // Only the title depends on the kind of picture; the fields are the same for spectra and
    // structures.
    const char* title = graph_kind == 3 ? "Print Vibrational Spectra" : "Print Structure Image";
    if (!Create(parent, title, "HIDD_PRINTGRAPH"))
        return false;
    CreateControls();
    BindRadioBox(ID_OUTPUT_TYPE, &use_frame_);
    BindCheckBox(ID_COLOR, &colour_);
    BindCheckBox(ID_BACKGROUND, &background_);
    BindRadioBox(ID_UNITS, &unit_index_);
    BindDouble(ID_SIZE_ACROSS, &frame_[0]);
    BindDouble(ID_SIZE_DOWN, &frame_[1]);
    BindDouble(ID_OFFSET_ACROSS, &frame_[2]);
    BindDouble(ID_OFFSET_DOWN, &frame_[3]);
    BindCheckBox(ID_USE_PATTERNS, &use_patterns_);
    BindRadioBox(ID_PATTERN_SERIES, &coarse_);
    // 0 is a valid entry and, as the label says, means all memory.
    BindInt(ID_MEMORY, &memory_kb_, true, 0, 32000);
    Bind(wxEVT_RADIOBOX, &Cgprint::OnUnits, this, ID_UNITS);
    Layout();
    Fit();
    if (RunModal() != wxID_OK)
        return false;

    // Pointers in the same order as the values read at the start, so that element k goes back
    // where it came from.
    double* stored[4] = {&print.frame_across, &print.frame_down, &print.frame_offset_across, &print.frame_offset_down};
    for (int k = 0; k < 4; ++k)
        *stored[k] = shown_unit_ ? frame_[k] / cm_per_inch : frame_[k];
    print.use_patterns = use_patterns_ ? 1 : 0;
    OutputSettings.pattern_series = coarse_ ? 32 : 0;
    print.use_frame = use_frame_;
    // The frame unit is shared with the other output dialogs, which therefore open with the unit
    // chosen here.
    OutputSettings.frame_units = shown_unit_ ? kUnitCentimetres : kUnitInches;
    print.background = background_ ? 1 : 0;
    print.colour = colour_ ? 1 : 0;
    OutputSettings.memory_limit_kb = memory_kb_;
    return true;
}

void Cgprint::OnUnits(wxCommandEvent&)
{
    auto* units = wxDynamicCast(FindWindow(ID_UNITS), wxRadioBox);
    if (!units)
        return;
    // No + 1 as in the other dialogs: here shown_unit_ is the position itself.
    const int unit = units->GetSelection();
    // An unreadable field keeps the old unit, and the radio box is set back to match.
    if (!TransferDataFromWindow()) {
        units->SetSelection(shown_unit_);
        return;
    }
    // Each value passes through inches: 5.08 cm becomes 2 inches, and back again. Choosing the
    // same unit changes nothing beyond rounding.
    for (double& value : frame_) {
        const double inches = shown_unit_ ? value / cm_per_inch : value;
        value = unit ? inches * cm_per_inch : inches;
    }
    shown_unit_ = unit;
    unit_index_ = unit;
    TransferDataToWindow();
    Refresh();
}

void Cgprint::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* first = new wxBoxSizer(wxHORIZONTAL);
    // Full page must stay first, as the position is stored directly as use_frame. The same holds
    // for Fine and Coarse below, where any position but 0 means coarse.
    first->Add(RadioBox(this, ID_OUTPUT_TYPE, "Output type", {"Full page", "Frame"}), 0, wxALL, kBorder);
    auto* checks = new wxBoxSizer(wxVERTICAL);
    checks->Add(new wxCheckBox(this, ID_COLOR, "Color "), 0, wxALL, kBorder);
    checks->Add(new wxCheckBox(this, ID_BACKGROUND, "Background"), 0, wxALL, kBorder);
    first->Add(checks, 0, wxALL, kBorder);
    first->AddStretchSpacer();
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    // A range over a braced list needs one type for its elements, which the casts provide for the
    // different identifiers.
    for (int id : {static_cast<int>(wxID_OK), static_cast<int>(wxID_CANCEL), static_cast<int>(kHelpButtonId)}) {
        const char* label = id == wxID_OK ? "OK" : id == wxID_CANCEL ? "Cancel" : "Help";
        buttons->Add(new wxButton(this, id, label), 0, wxALL, kBorder);
    }
    first->Add(buttons, 0, wxALL, kBorder);
    top->Add(first, 0, wxEXPAND | wxALL, kBorder);

    auto* frame_row = new wxBoxSizer(wxHORIZONTAL);
    frame_row->Add(RadioBox(this, ID_UNITS, "Units for frame", {"Inches", "Centimeters"}), 0, wxALL, kBorder);
    // The same order as the frame_ bindings in Run.
    const int ids[4] = {ID_SIZE_ACROSS, ID_SIZE_DOWN, ID_OFFSET_ACROSS, ID_OFFSET_DOWN};
    frame_row->Add(FrameBox(this, ids), 0, wxALL, kBorder);
    top->Add(frame_row, 0, wxALL, kBorder);

    auto* patterns = new wxBoxSizer(wxHORIZONTAL);
    patterns->Add(new wxCheckBox(this, ID_USE_PATTERNS, FromBytes("Use " + GetProgramName() + " b/w patterns:")), 0,
                  wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    patterns->Add(RadioBox(this, ID_PATTERN_SERIES, "Pattern series", {"Fine", "Coarse"}, true), 0, wxALL, kBorder);
    top->Add(patterns, 0, wxALL, kBorder);
    auto* memory = new wxBoxSizer(wxHORIZONTAL);
    memory->Add(new wxStaticText(this, ID_MEMORY_LABEL, "Maximum memory for bitmap mode (kb) - 0 to use all:"), 0,
                wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    memory->Add(Field(this, ID_MEMORY, 60), 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    top->Add(memory, 0, wxALL, kBorder);
    SetSizerAndFit(top);
}

// Gives the place of the picture on the paper in device dots, from settings in inches. A framed
// side of 6 inches at 600 dpi is 3600 dots. On a full page 4960 dots wide with margins of 0.5 inch
// on both sides, the width is 4360 and the picture starts at 300. Across and down use their own
// resolutions, as a printer's may differ.
PrintFrame PrintFrameOf(double dpi_x, double dpi_y, int page_width, int page_height)
{
    // Heights and vertical offsets in dots down the page.
    const PrintOutputSettings& print = PrintSettings;
    PrintFrame frame;
    if (print.use_frame) {
        frame.width = RoundHalfAway(print.frame_across * dpi_x);
        frame.height = RoundHalfAway(print.frame_down * dpi_y);
        frame.x = RoundHalfAway(print.frame_offset_across * dpi_x);
        frame.y = RoundHalfAway(print.frame_offset_down * dpi_y);
    } else {
        // page_margins: right, left, top, bottom. The page less the margins,
        // inside them, so that the picture stands in the middle of the
        // paper.
        frame.width = RoundHalfAway(page_width - (page_margins[0] + page_margins[1]) * dpi_x);
        frame.height = RoundHalfAway(page_height - (page_margins[2] + page_margins[3]) * dpi_y);
        frame.x = RoundHalfAway(page_margins[1] * dpi_x);
        frame.y = RoundHalfAway(page_margins[2] * dpi_y);
    }
    return frame;
}

void PrintGraphicPage(wxDC& dc)
{
    // Sets the output globals up for the printer, places the frame on the page and lets
    // DrawPrintPage draw in coordinates that start at the frame's corner. The colour switch of the
    // screen drawing is saved first and put back at the end.
    const int saved_black_and_white = draw_black_and_white;
    int page_width = 0, page_height = 0;
    dc.GetSize(&page_width, &page_height);
    const wxSize ppi = dc.GetPPI();
    // A device that reports no resolution counts as 72 dpi, and a missing vertical value takes the
    // horizontal one. This also keeps the division for the aspect away from 0.
    output_dpi_x = ppi.x > 0 ? ppi.x : 72.0;
    output_dpi_y = ppi.y > 0 ? ppi.y : output_dpi_x;
    output_aspect = output_dpi_y / output_dpi_x;
    output_dots_per_inch = output_dpi_x;
    current_dc = &dc;
    output_hdc = &dc;
    // The printer's choice of colour goes to both flags, so that the shared drawing code and the
    // output code agree for this page.
    draw_black_and_white = output_monochrome = PrintSettings.colour ? 0 : 1;
    output_device = kOutputPrinter;
    output_portrait = PrintSettings.portrait;
    metafile_dash_length = output_dpi_x * dash_length;

    const PrintFrame frame = PrintFrameOf(output_dpi_x, output_dpi_y, page_width, page_height);
    const bool framed = PrintSettings.use_frame != 0;
    // Moves the zero point to the frame's corner, so the drawing code needs to know only the
    // frame's size, not its offsets.
    dc.SetDeviceOrigin(frame.x, frame.y);
    // Set after the origin, because the region is given in the shifted coordinates. Only a typed
    // frame is clipped; a full page is not.
    if (framed)
        dc.SetClippingRegion(0, 0, frame.width, frame.height);
    DrawPrintPage(frame.width, frame.height);
    DrawPageOverlay();
    if (framed)
        dc.DestroyClippingRegion();
    // The origin goes back to the corner of the paper for whatever is drawn on this device next.
    dc.SetDeviceOrigin(0, 0);
    draw_black_and_white = saved_black_and_white;
    SetBusyState(0);
    BeepDefault();
}

// ---------------------------------------------------------------------------
// Cmetafile
// ---------------------------------------------------------------------------

double Cmetafile::fixed_screen_dpi = 0.0;

namespace {

// The values are the positions in the Type radio box and are also what the settings store.
enum MetafileType { kStandardMetafile = 0, kPlaceableMetafile = 1, kEnhancedMetafile = 2 };
// The largest coordinate of a standard metafile.
constexpr int kLargestMetafileCoordinate = 32767;

// The screen's horizontal resolution, from its size in pixels and in
// millimetres.
double ScreenDpi(wxWindow* window)
{
    // A fixed value above 0 replaces the measurement, which makes the result independent of the
    // display.
    if (Cmetafile::fixed_screen_dpi > 0.0)
        return Cmetafile::fixed_screen_dpi;
    wxSize pixels, mm;
    if (window) {
        wxClientDC dc(window);
        pixels = dc.GetSize();
        mm = dc.GetSizeMM();
    }
    // Without a window, or when its device reports no size, the whole screen is measured instead.
    if (pixels.x <= 0 || mm.x <= 0) {
        wxScreenDC screen;
        pixels = screen.GetSize();
        mm = screen.GetSizeMM();
    }
    // 1920 pixels over 508 mm give 96 dpi. The same 96 is the answer when no size is known at all.
    return pixels.x > 0 && mm.x > 0 ? pixels.x / static_cast<double>(mm.x) * 25.4 : 96.0;
}

// Writes bytes as a new file at path, showing created_message when the file
// cannot be created and written_message, with the file and the system's
// reason, when it cannot be written (then the file at path stays as it
// was); false after either.
bool WriteWholeFile(const std::string& path, const std::vector<unsigned char>& bytes, const char* created_message,
                    const char* written_message)
{
    // The output functions share one open file, so an earlier one is closed before the new one is
    // created.
    CloseOutputFile();
    if (!CreateOutputFile(path)) {
        ShowMessage(std::string(created_message) + ": " + OutputOpenFailure(), "Error");
        return false;
    }
    int error = 0;
    bool written = WriteOutputBytes(bytes.data(), bytes.size());
    if (!written) {
        // Kept before the clean-up, whose own calls could change errno and with it the reason
        // shown.
        error = errno;
        AbandonOutputFile();
    } else if (CloseOutputFile() != 0) {
        // Closing can still fail to write buffered bytes, so it decides about success as much as
        // the write does.
        error = errno;
        written = false;
    }
    if (!written)
        ShowMessage(OutputFailure(written_message, error), "Error");
    return written;
}

// Shows a message for the two failures and stays silent for any other result.
void ReportClipboard(ClipboardResult result)
{
    if (result == ClipboardResult::kOpenFailed)
        ShowMessage("OpenClipboard failed", "Error");
    else if (result == ClipboardResult::kSetFailed)
        ShowMessage(FormatString("SetClipboardData failed - code: %d", 0), "Error");
}

} // namespace

void Cmetafile::ApplyResolution()
{
    // Needs to_clipboard_ and screen_dpi_ to be set. For a file one dot is a hundredth of a
    // millimetre, which makes 2540 dots per inch. For the clipboard the screen's resolution holds:
    // at 96 dpi one dot is about 26.46 hundredths.
    if (to_clipboard_) {
        MetafileSettings.dots_per_inch = screen_dpi_;
        hundredths_per_dot_ = 2540.0 / screen_dpi_;
    } else {
        MetafileSettings.dots_per_inch = 2540.0;
        hundredths_per_dot_ = 1.0;
    }
}

bool Cmetafile::Run(int kind, wxWindow* window, const wxString& picture)
{
    // After OK this settles the resolution, checks the frame, asks for a path, records the drawing
    // in memory and hands the finished bytes to Deliver. The order matters: nothing is drawn
    // before the user has had the last chance to cancel, and no file is opened before the picture
    // is complete.
    MetafileOutputSettings& settings = MetafileSettings;
    title_ = picture;
    to_clipboard_ = settings.to_clipboard != 0;
    screen_dpi_ = ScreenDpi(window);
    // Stands after the destination and the screen's resolution are known and before the frame is
    // converted, since a size in dots depends on it.
    ApplyResolution();
    shown_unit_ = KnownUnit(OutputSettings.frame_units);
    inches_across_ = settings.frame_across;
    inches_down_ = settings.frame_down;
    across_ = FromInches(inches_across_, shown_unit_, settings.dots_per_inch);
    down_ = FromInches(inches_down_, shown_unit_, settings.dots_per_inch);
    destination_ = to_clipboard_ ? 1 : 0;
    // The radio box lists Black-and-white first, so 1 stands for colour, the reverse of the stored
    // flag.
    colour_ = 1 - (settings.black_and_white != 0 ? 1 : 0);
    unit_index_ = shown_unit_ - 1;
    use_palette_ = settings.use_palette != 0;
    type_ = std::clamp(settings.type, 0, 2);
    scaling_ = settings.anisotropic != 0 ? 1 : 0;
    background_ = settings.background != 0;

    if (!Create(window, "Metafiles", "STR_OUTPUT_METAFILE"))
        return false;
    CreateControls();
    BindRadioBox(ID_DESTINATION, &destination_);
    BindRadioBox(ID_COLOR, &colour_);
    BindRadioBox(ID_SCALING, &scaling_);
    BindCheckBox(ID_USE_PALETTE, &use_palette_);
    BindCheckBox(ID_BACKGROUND, &background_);
    BindRadioBox(ID_TYPE, &type_);
    BindRadioBox(ID_UNITS, &unit_index_);
    BindDouble(ID_ACROSS, &across_);
    BindDouble(ID_DOWN, &down_);
    UpdateCaption();
    Bind(wxEVT_RADIOBOX, &Cmetafile::OnUnitsChanged, this, ID_UNITS);
    Bind(wxEVT_RADIOBOX, &Cmetafile::OnDestinationChanged, this, ID_DESTINATION);
    Layout();
    Fit();
    if (RunModal() != wxID_OK)
        return false;

    settings.to_clipboard = destination_;
    to_clipboard_ = destination_ != 0;
    // Applied again for the destination as confirmed, before dpi is read from the settings.
    ApplyResolution();
    const double dpi = settings.dots_per_inch;
    settings.black_and_white = 1 - colour_;
    OutputSettings.frame_units = shown_unit_;
    settings.anisotropic = scaling_;
    settings.use_palette = use_palette_ ? 1 : 0;
    settings.type = type_;
    settings.background = background_ ? 1 : 0;
    // Four inches are 10160 dots for a file, and 384 for the clipboard on a 96 dpi screen. Values
    // shown in dots are taken as typed, without a detour that could round them.
    dots_across_ = shown_unit_ == kUnitDots ? across_ : ToInches(across_, shown_unit_, dpi) * dpi;
    dots_down_ = shown_unit_ == kUnitDots ? down_ : ToInches(down_, shown_unit_, dpi) * dpi;
    settings.frame_across = dots_across_ / dpi;
    settings.frame_down = dots_down_ / dpi;
    output_portrait = 1;

    if (!FrameHoldsPicture(kind, kPlotDeviceContext, dots_across_, dots_down_, dpi, settings.black_and_white != 0))
        return false;
    // A standard metafile has 16-bit coordinates.
    const int width = static_cast<int>(dots_across_), height = static_cast<int>(dots_down_);
    // At the 2540 dpi of a file, 32767 dots allow sides of about 12.9 inches for a .wmf; the bound
    // for the enhanced type is far higher.
    const int largest = type_ == kEnhancedMetafile ? 1 << 30 : kLargestMetafileCoordinate;
    if (width < 1 || height < 1 || width > largest || height > largest) {
        ShowMessage(FormatString("The frame of %d x %d dots cannot be a metafile: each side must be 1 to %d dots.",
                                 width, height, largest),
                    "Error");
        return false;
    }

    // Asked for before the output state changes, so that a cancelled file choice can simply
    // return. For the clipboard the path stays empty.
    std::string path;
    if (!to_clipboard_) {
        const bool enhanced = type_ == kEnhancedMetafile;
        if (!ChooseFile(kChooseWrite, enhanced ? "Write a Windows (Enhanced) Metafile" : "Write a Windows Metafile",
                        enhanced ? "emf" : "wmf", "Windows metafiles", path))
            return false;
    }
    MetafileDC dc(type_ == kEnhancedMetafile ? MetafileFormat::kEnhanced : MetafileFormat::kWindows, width, height,
                  dpi);

    // The following lines change the output globals for the recording; RestoreOutputState undoes
    // this once the picture is drawn.
    const SavedOutputState saved = SaveOutputState();
    NotifyMetafileStage(0);
    output_device = kOutputMetafile;
    output_dots_per_inch = dpi;
    // In this mode the scale is tied to a device's resolution. Going from 96 dpi to the 2540 of a
    // file multiplies output_scale by about 26.46, so the picture keeps its size.
    if (scaling_mode == 2)
        plot_scale = dpi * output_scale / output_dpi_x;
    output_monochrome = settings.black_and_white;
    // The picture is centred in the frame, in the metafile's own dots.
    plot_centre_x = dots_across_ / 2.0;
    plot_centre_y = dots_down_ / 2.0;
    MetafileRecorder& records = dc.Recorder();
    // These records give a Windows metafile its coordinate box. An enhanced one states its frame
    // in the header built below instead.
    if (type_ != kEnhancedMetafile) {
        if (!to_clipboard_)
            records.SetMapMode(settings.anisotropic ? kMetafileAnisotropic : kMetafileIsotropic);
        records.SetWindowOrg(0, 0);
        records.SetWindowExt(width, height);
    }
    EndBusyState();
    // dc is local, so the global pointer must be put back before this method returns; it would
    // otherwise point to a destroyed object.
    wxDC* const previous_hdc = output_hdc;
    output_hdc = &dc;
    DrawMetafileImage(kind, &dc, width, height);
    NotifyMetafileStage(1);
    output_hdc = previous_hdc;
    RestoreOutputState(saved);

    std::vector<unsigned char> bytes;
    if (type_ == kEnhancedMetafile) {
        EnhancedHeader header;
        // The frame in hundredths of a millimetre. For a file the factor is 1, so 10160 dots are
        // 101.6 mm; for the clipboard 384 dots at 96 dpi come to about the same.
        header.frame_right = static_cast<int>(static_cast<int>(dots_across_) * hundredths_per_dot_);
        header.frame_bottom = static_cast<int>(static_cast<int>(dots_down_) * hundredths_per_dot_);
        header.description = product_name;
        // The file and the clipboard alike: the header states the
        // resolution the records are drawn at, whole before anything is
        // written.
        SetReferenceDevice(header, dpi);
        bytes = records.EnhancedBytes(header);
    } else {
        bytes = records.StandardBytes();
    }
    return Deliver(bytes, path);
}

// Takes the finished bytes to the clipboard or to the file at path, according to the destination
// and type that Run has settled. Clipboard failures are shown by ReportClipboard and do not change
// the result; file failures return false.
bool Cmetafile::Deliver(const std::vector<unsigned char>& bytes, const std::string& path)
{
    const MetafileOutputSettings& settings = MetafileSettings;
    if (to_clipboard_) {
        if (type_ == kEnhancedMetafile) {
            ReportClipboard(PutBytesOnClipboard("image/x-emf", bytes));
            return true;
        }
        // The picture's size goes in a placeable header, as in a placeable
        // file: the box in the records' own units (the window they are drawn
        // in, at the clipboard's resolution). A box in other units (the
        // hundredths of a millimetre a Windows metafile picture carries)
        // makes a reader scale the records, here to a third of the size.
        std::vector<unsigned char> placeable =
            PlaceableHeader(static_cast<int>(dots_across_), static_cast<int>(dots_down_),
                            static_cast<int>(std::lround(settings.dots_per_inch)));
        // The header has to come first, with the records directly behind it.
        placeable.insert(placeable.end(), bytes.begin(), bytes.end());
        ReportClipboard(PutBytesOnClipboard("image/x-wmf", placeable));
        return true;
    }
    if (type_ == kStandardMetafile)
        return WriteWholeFile(path, bytes, "Metafile DC creation failed", "Metafile handle creation failed");
    if (type_ == kPlaceableMetafile) {
        // WriteWholeFile takes a single block of bytes, so the header and the records are written
        // here one after the other, with a message of its own for each.
        CloseOutputFile();
        if (!CreateOutputFile(path)) {
            ShowMessage("Error in CreateFile: " + OutputOpenFailure(), "Error");
            return false;
        }
        // The box in the records' own units (the window they are drawn in,
        // at the file's resolution): a reader maps that box onto the frame,
        // so a box in other units would scale the picture.
        const std::vector<unsigned char> header =
            PlaceableHeader(static_cast<int>(dots_across_), static_cast<int>(dots_down_),
                            static_cast<int>(settings.dots_per_inch));
        const char* failure = nullptr;
        if (!WriteOutputBytes(header.data(), header.size()))
            failure = "WriteFile error - header";
        else if (!WriteOutputBytes(bytes.data(), bytes.size()))
            failure = "WriteFile error - metafile";
        if (failure) {
            // A metafile cut short is no picture: nothing stays.
            ShowMessage(OutputFailure(failure, errno), "Error");
            // Comes after the message, which needs the errno of the failed write.
            AbandonOutputFile();
            return false;
        }
        // As in WriteWholeFile, the file counts as written only when closing it succeeds.
        if (CloseOutputFile() != 0) {
            ShowMessage(OutputFailure("WriteFile error - metafile", errno), "Error");
            return false;
        }
        return true;
    }
    return WriteWholeFile(path, bytes, "Enhanced Metafile DC creation failed",
                          "Enhanced Metafile handle creation failed");
}

void Cmetafile::OnUnitsChanged(wxCommandEvent&)
{
    ConvertFrameUnits();
    Refresh();
}

void Cmetafile::OnDestinationChanged(wxCommandEvent&)
{
    auto* destination = wxDynamicCast(FindWindow(ID_DESTINATION), wxRadioBox);
    if (!destination)
        return;
    // Set before the two calls below: ShowResolution picks its text by it, and ConvertFrameUnits
    // its new resolution.
    to_clipboard_ = destination->GetSelection() == 1;
    ShowResolution();
    // A new destination changes the dots per inch, so a frame shown in dots needs new numbers even
    // though the unit is the same.
    ConvertFrameUnits();
    Refresh();
}

void Cmetafile::ConvertFrameUnits()
{
    auto* units = wxDynamicCast(FindWindow(ID_UNITS), wxRadioBox);
    // The frame cannot be converted while a field is unreadable, so the unit shown goes back to
    // the one the values are in.
    if (!TransferDataFromWindow()) {
        if (units)
            units->SetSelection(shown_unit_ - 1);
        return;
    }
    // The frame keeps its size in inches under the resolution in force
    // before the change.
    const double old_dpi = MetafileSettings.dots_per_inch;
    // The resolution in force before the change is still in the settings here, because
    // ApplyResolution runs only after both sides are in inches.
    const double dots_across = shown_unit_ == kUnitDots ? across_ : ToInches(across_, shown_unit_, old_dpi) * old_dpi;
    const double dots_down = shown_unit_ == kUnitDots ? down_ : ToInches(down_, shown_unit_, old_dpi) * old_dpi;
    inches_across_ = dots_across / old_dpi;
    inches_down_ = dots_down / old_dpi;
    // Switches the resolution between the two conversions. A frame of 10160 dots for a file is 4
    // inches and becomes 384 dots for the clipboard at 96 dpi. When only the unit was changed,
    // this sets the same values again.
    ApplyResolution();
    const int unit = unit_index_ + 1;
    across_ = FromInches(inches_across_, unit, MetafileSettings.dots_per_inch);
    down_ = FromInches(inches_down_, unit, MetafileSettings.dots_per_inch);
    // From here on the members are in the new unit, and the transfer shows them.
    shown_unit_ = unit;
    TransferDataToWindow();
}

void Cmetafile::ShowResolution()
{
    // The two figures for a file are the same resolution, 1000 dots per centimetre being 2540 per
    // inch.
    SetControlLabel(ID_RESOLUTION_LABEL,
                    to_clipboard_ ? FromBytes(FormatString("Resolution = screen resolution = %5.1f dpi", screen_dpi_))
                                  : wxString("Resolution - dots/unit: 1000/cm or 2540/inch"));
}

void Cmetafile::UpdateCaption()
{
    SetTitle("Windows Metafile - " + title_);
    ShowResolution();
}

void Cmetafile::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* first = new wxBoxSizer(wxHORIZONTAL);
    // File is position 0 and Clipboard 1, the value that is stored as to_clipboard.
    first->Add(RadioBox(this, ID_DESTINATION, "Destination", {"File", "Clipboard"}, true), 0, wxALL, kBorder);
    first->Add(RadioBox(this, ID_COLOR, "Color", {"Black-and-white", "Color"}, true), 0, wxALL, kBorder);
    first->Add(RadioBox(this, ID_SCALING, "Scaling (.wmf)", {"Isotropic", "Anisotropic"}, true), 0, wxALL, kBorder);
    top->Add(first, 0, wxALL, kBorder);

    auto* second = new wxBoxSizer(wxHORIZONTAL);
    second->Add(CreateButtonRow(this, {wxID_OK, wxID_CANCEL, kHelpButtonId}), 0, wxALIGN_CENTER_VERTICAL | wxALL,
                kBorder);
    second->Add(new wxCheckBox(this, ID_USE_PALETTE, "Use Palette"), 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    second->Add(new wxCheckBox(this, ID_BACKGROUND, "Background"), 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    top->Add(second, 0, wxALL, kBorder);

    // The order must follow MetafileType, because Run compares the position with its values.
    top->Add(RadioBox(this, ID_TYPE, "Type", {"Standard .wmf", "Placeable .wmf", "Enhanced .emf"}, true), 0, wxALL,
             2 * kBorder);

    auto* frame_row = new wxBoxSizer(wxHORIZONTAL);
    frame_row->Add(RadioBox(this, ID_UNITS, "Unit for frame", {"Dots", "Inches", "Centimeters"}), 0, wxALL, kBorder);
    frame_row->Add(FrameSizeBox(this, ID_ACROSS, ID_DOWN), 0, wxALL, kBorder);
    top->Add(frame_row, 0, wxALL, kBorder);
    // ShowResolution replaces this text according to the destination before the dialog is shown.
    top->Add(new wxStaticText(this, ID_RESOLUTION_LABEL, "Resolution = screen resolution = xxxxxx.xx dpi"), 0, wxALL,
             2 * kBorder);
    SetSizerAndFit(top);
}
