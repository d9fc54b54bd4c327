// Minimal stand-ins until the start-up defaults, the preference groups and
// files and the data-file reader are written. The stand-in preference group
// keeps the values that exist so far (data folder, import choice, window
// placements, page set-up, text-window font) under their final keys.
#include "app/app_globals.h"
#include "app/defaults.h"
#include "app/document_commands.h"
#include "app/import_formats.h"
#include "app/preferences.h"
#include "app/report.h"
#include "app/utilities.h"
#include "model/tables.h"

#include <wx/confbase.h>

#include <cstdio>

PlotFont spare_font_settings;
PlotFont text_font_settings;
PlotFont postscript_font;

void InitDefaults()
{
    InitConstants();
    spare_font_settings.weight = 40;
    spare_font_settings.italic = spare_font_settings.underline = spare_font_settings.strike_out = 0;
    text_font_settings = spare_font_settings;
    spare_font_settings.point_size = 10;
    spare_font_settings.face = "Courier New";
    text_font_settings.face = "Courier";
    int geometry[5] = {30, 30, 500, 400, 0};
    for (int i = 0; i < 5; ++i) {
        main_window_geometry[i] = geometry[i];
        start_window_geometry[i] = geometry[i];
        mean_square_window_geometry[i] = geometry[i];
        text_window_geometry[i] = geometry[i];
        for (int row = 0; row < 5; ++row)
            window_geometry[row][i] = geometry[i];
    }
    if (!ReadScrptrConfig())
        ReadScrptrFile();
    if (!ReadDefaultsConfig()) {
        ReadDefaultsFile();
        WriteDefaultsConfig();
    }
    NormalizePlotFont(postscript_font, true);
    NormalizePlotFont(spare_font_settings, true);
    NormalizePlotFont(text_font_settings, false);
}

namespace {

bool WriteKey(const char* key, const std::string& value)
{
    return config->Write(key, wxString::From8BitData(value.c_str(), value.size()));
}

bool ReadKey(const char* key, std::string& value)
{
    wxString text;
    if (!config->Read(key, &text))
        return false;
    wxCharBuffer bytes = text.To8BitData();
    value = bytes.data() ? std::string(bytes.data()) : std::string();
    return true;
}

std::string FormatGeometry(const int* g)
{
    char buffer[80];
    std::snprintf(buffer, sizeof buffer, "%d %d %d %d %d", g[0], g[1], g[2], g[3], g[4]);
    return buffer;
}

void ReadGeometry(const char* key, int* g)
{
    std::string value;
    if (ReadKey(key, value))
        ScanString(value, "%d %d %d %d %d", &g[0], &g[1], &g[2], &g[3], &g[4]);
}

} // namespace

bool WriteScrptrConfig()
{
    if (!config)
        return false;
    bool ok = WriteKey("scrptr/beginningscrptr", "present");
    if (!data_folder.empty())
        ok = ok && WriteKey("scrptr/line01", data_folder);
    char buffer[200];
    std::snprintf(buffer, sizeof buffer, " %d %d %d %d", 0, 0, 0, import_list_choice);
    ok = ok && WriteKey("scrptr/line14", buffer);
    ok = ok && WriteKey("scrptr/line15", FormatGeometry(start_window_geometry));
    ok = ok && WriteKey("scrptr/line16", FormatGeometry(main_window_geometry));
    for (int row = 0; row < 5; ++row) {
        std::snprintf(buffer, sizeof buffer, "scrptr/line%02d", 17 + row);
        ok = ok && WriteKey(buffer, FormatGeometry(window_geometry[row]));
    }
    const PlotFont& f = text_font_settings;
    std::snprintf(buffer, sizeof buffer, "%d %d %d %d %d %d ", f.point_size, f.device_height, f.weight, f.italic,
                  f.underline, f.strike_out);
    ok = ok && WriteKey("scrptr/line23", buffer);
    if (!f.face.empty())
        ok = ok && WriteKey("scrptr/line24", f.face);
    std::snprintf(buffer, sizeof buffer, "%d %f %f %f %f ", paper_id, page_margins[0], page_margins[1],
                  page_margins[2], page_margins[3]);
    ok = ok && WriteKey("scrptr/line25", buffer);
    ok = ok && WriteKey("scrptr/line26", FormatGeometry(text_window_geometry));
    ok = ok && WriteKey("scrptr/line27", FormatGeometry(listing_window_geometry));
    ok = ok && WriteKey("scrptr/line37", FormatGeometry(mean_square_window_geometry));
    if (!ok)
        ShowMessage("Error writing SCRPTR part of Config file", "Message");
    return ok;
}

bool ReadScrptrConfig()
{
    if (!config || !config->HasEntry("scrptr/beginningscrptr"))
        return false;
    std::string value;
    if (ReadKey("scrptr/line01", value)) {
        TrimBlanks(value, true, true);
        data_folder = value;
        data_folder_string = value;
    }
    if (ReadKey("scrptr/line14", value)) {
        int spare = 0, hidden1 = 0, hidden2 = 0;
        ScanString(value, "%d %d %d %d", &spare, &hidden1, &hidden2, &import_list_choice);
    }
    // A choice outside the list (a damaged or foreign configuration) must
    // never index outside the import tables.
    import_list_choice = ClampImportListChoice(import_list_choice);
    ReadGeometry("scrptr/line15", start_window_geometry);
    ReadGeometry("scrptr/line16", main_window_geometry);
    char key[32];
    for (int row = 0; row < 5; ++row) {
        std::snprintf(key, sizeof key, "scrptr/line%02d", 17 + row);
        ReadGeometry(key, window_geometry[row]);
    }
    if (ReadKey("scrptr/line23", value)) {
        PlotFont& f = text_font_settings;
        int size = 0, height = 0, weight = 0, italic = 0, underline = 0, strike = 0;
        int n = ScanString(value, "%d %d %d %d %d %d", &size, &height, &weight, &italic, &underline, &strike);
        if (n >= 1)
            f.point_size = size;
        if (n >= 2)
            f.device_height = height;
        if (n == 6) {
            f.weight = weight;
            f.italic = italic;
            f.underline = underline;
            f.strike_out = strike;
        }
    }
    if (ReadKey("scrptr/line24", value)) {
        TrimBlanks(value, true, true);
        text_font_settings.face = value.substr(0, kPlotFontFaceLength);
    }
    if (ReadKey("scrptr/line25", value))
        ScanString(value, "%d %lf %lf %lf %lf", &paper_id, &page_margins[0], &page_margins[1], &page_margins[2],
                   &page_margins[3]);
    ReadGeometry("scrptr/line26", text_window_geometry);
    ReadGeometry("scrptr/line27", listing_window_geometry);
    ReadGeometry("scrptr/line37", mean_square_window_geometry);
    return true;
}

bool WriteDefaultsConfig() { return true; }
bool ReadDefaultsConfig() { return true; }
void WriteScrptrFile() {}
void ReadScrptrFile() {}
void WriteDefaultsFile() {}
void ReadDefaultsFile() {}

bool OpenDataFileByName(const std::string& path)
{
    ClearModelForLoad();
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        ShowMessage("File open failed", "Error");
        return false;
    }
    std::fclose(file);
    return true;   // no data-file reader yet: the model stays empty
}
