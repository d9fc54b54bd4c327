#include "base/app_globals.h"

#include "base/file_names.h"
#include "base/physical_constants.h"
#include "base/program_identity.h"
#include "base/report.h"
#include "base/utilities.h"
#include "platform/file_replacement.h"

#include <wx/fileconf.h>
#include <wx/mstream.h>

#include <algorithm>
#include <cmath>

std::string program_folder;
std::string data_folder;
std::string data_folder_string;
std::string current_file_name;
std::string current_file_path;
FileIdentity current_file_identity;
int data_state = 0;
bool data_modified = false;
int results_valid = 0;
wxConfigBase* config = nullptr;

WindowGeometry start_window_geometry = {30, 30, 500, 400, 0};
WindowGeometry main_window_geometry = {30, 30, 500, 400, 0};
WindowGeometry text_window_geometry = {30, 30, 500, 400, 0};
WindowGeometry listing_window_geometry = {10, 10, 500, 400, 0};
WindowGeometry mean_square_window_geometry = {30, 30, 500, 400, 0};
int window_geometry[5][5] = {
    {30, 30, 500, 400, 0}, {30, 30, 500, 400, 0}, {30, 30, 500, 400, 0}, {30, 30, 500, 400, 0}, {30, 30, 500, 400, 0}};

int paper_id = 1;
double page_margins[4] = {0.5, 0.5, 0.5, 0.5};

int PrintPaperId() { return paper_id != 0 ? paper_id : 1; }

ControlSize default_control_size = {60, 20};
ControlSize default_field_size = {-1, 20};
ControlSize small_control_size = {40, 20};
int control_height = 20;

int beeps_enabled = 1;
int list_font_point_size = 10;
double default_max_bond_length = 3.5;

double pi_constant = 3.1415926536;
double half_pi = 3.1415926536 / 2.0;
double deg_to_rad = 3.1415926536 / 180.0;
double radians_per_degree = 0.01745329277777778;
double two_pi = 6.2831854;
double sqrt_two = std::sqrt(2.0);
double sqrt_three = std::sqrt(3.0);
double sqrt_eight = std::sqrt(8.0);
double root_two = std::sqrt(2.0);
double small_tolerance = 2e-07;
double cm_per_inch = 2.54;
double cm_per_ev = kCmPerEv;
double cm_per_mev = kCmPerMev;
std::uint32_t grey_shade_colours[16] = {0xFFFFFF, 0xEEEEEE, 0xDDDDDD, 0xCCCCCC, 0xBBBBBB, 0xAAAAAA, 0x999999, 0x888888, 0x777777, 0x666666, 0x555555, 0x444444, 0x333333, 0x222222, 0x111111, 0x000000};

namespace {

// The configuration file, written as every file of the user's is
// (FileReplacement): through a link to the file it ends at, with its mode,
// refused with the system's reason when the user may not write it, whole
// or not at all. The toolkit's own flush would put a plain file in a
// link's place and write anew a file the user may not write.
class PreferencesConfig : public wxFileConfig {
public:
    PreferencesConfig(const wxString& name, const wxString& path)
        : wxFileConfig(name, wxString(), path, wxString(), wxCONFIG_USE_LOCAL_FILE), path_(ToPath(path))
    {
        // What the file holds as read: a flush writes only a change.
        settled_ = Text();
    }
    ~PreferencesConfig() override { PreferencesConfig::Flush(); }

    bool Flush(bool = false) override
    {
        const std::string text = Text();
        if (text == settled_)
            return true;
        // Written or refused, this text is told about once (the program's
        // end flushes, then its destructor does).
        settled_ = text;
        FileReplacement replacement(path_);
        std::FILE* out = replacement.Stream();
        // A write that fails leaves its reason to Place().
        if (out)
            std::fwrite(text.data(), 1, text.size(), out);
        const bool written = out && replacement.Place();
        if (!written) {
            replacement.Abandon();
            ShowError(replacement.Failure("Cannot write the configuration file " + path_));
            return false;
        }
        return true;
    }

private:
    // The file's text as the configuration stands. Taking it leaves the
    // toolkit nothing to write of its own (at its destructor's flush).
    std::string Text()
    {
        wxMemoryOutputStream out;
        if (!Save(out, wxConvUTF8))
            return settled_;
        std::string text(out.GetSize(), '\0');
        out.CopyTo(text.data(), text.size());
        return text;
    }

    std::string path_;
    // The text last written, or refused (what the file held when read).
    std::string settled_;
};

} // namespace

wxConfigBase* CreateConfiguration(const std::string& local_file)
{
    const wxString name = wxString::From8BitData(GetProgramName().c_str());
    const wxString path =
        local_file.empty() ? wxFileConfig::GetLocalFileName(name, wxCONFIG_USE_LOCAL_FILE) : FromPath(local_file);
    return new PreferencesConfig(name, path);
}

const WindowGeometry kFreshWindowGeometry = {30, 30, 500, 400, 0};

bool IsFreshWindowGeometry(const int* geometry)
{
    return std::equal(geometry, geometry + 5, kFreshWindowGeometry);
}

WindowRect ClampWindowGeometry(const int* geometry, int default_width, int default_height)
{
    WindowRect r;
    r.x = geometry[0];
    r.y = geometry[1];
    r.width = (geometry[2] < 100 || geometry[2] > 4000) ? default_width : geometry[2];
    r.height = (geometry[3] < 100 || geometry[3] > 4000) ? default_height : geometry[3];
    return r;
}

void InitConstants()
{
    pi_constant = 3.1415926536;
    half_pi = pi_constant / 2.0;
    deg_to_rad = pi_constant / 180.0;
    sqrt_two = std::sqrt(2.0);
    sqrt_three = std::sqrt(3.0);
    sqrt_eight = std::sqrt(8.0);
    root_two = sqrt_two;
    small_tolerance = 2e-07;
    cm_per_inch = 2.54;
    cm_per_ev = kCmPerEv;
    cm_per_mev = kCmPerMev;
    for (int k = 0; k < 16; ++k)
        grey_shade_colours[k] = PackRgb(255 - 17 * k, 255 - 17 * k, 255 - 17 * k);
}
