// The structure picture written in black and white through an output road
// at its default frame, the road's dialogs answered as a user answers
// them: 1-bit raster files, metafiles to a file, the EPS file, and the
// printed page (PostScript or PDF, through PrintToFile).
#pragma once

#include "output/graphics_output_gui.h"
#include "output/graphics_printout.h"
#include "output/output_settings.h"
#include "output/output_state.h"
#include "support/gui_harness.h"
#include "support/modal_script.h"
#include "support/print_backends.h"
#include "support/recorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

enum class StructureRoad { kRaster, kMetafile, kEps, kPrint };

struct StructureRoadCase {
    const char* name;
    StructureRoad road;
    // raster: the dialog's file type; metafile: 1 WMF, 2 EMF; print: 0 the
    // toolkit's PostScript back end, 1 its own printing to PDF, 2 the same
    // to PostScript
    int type;
    const char* extension;
};
inline void PrintTo(const StructureRoadCase& c, std::ostream* os) { *os << c.name; }

// Writes the picture to path; the resolution it was drawn at, in dots an
// inch (the printer's for a printed page). Where the road is to refuse the
// frame (refused, not for a printed page, whose check comes before the
// printer's dialogs), no file is asked for.
inline double WriteBlackAndWhiteStructure(ReportRecorder& rec, const StructureRoadCase& road, const std::string& path,
                                          bool refused = false)
{
    graph_kind = 0;
    // The printer's dialogs are answered by PrintToFile.
    std::unique_ptr<ModalScript> script;
    if (road.road != StructureRoad::kPrint)
        script = std::make_unique<ModalScript>(&rec);
    double dots_per_inch = 0.0;
    switch (road.road) {
    case StructureRoad::kRaster: {
        script->On("Raster (Bitmap) File - Atoms Window", [&](wxDialog& dialog) {
            SelectRadioItem(&dialog, Craster::ID_FILE_TYPE, road.type);
            SelectRadioItem(&dialog, Craster::ID_PIXEL_SIZE, 0);
            ClickButton(&dialog, wxID_OK);
        });
        if (!refused)
            script->Answer("Write a raster file", wxID_OK, GivePath(path));
        Craster dialog;
        EXPECT_EQ(dialog.Run(0, nullptr, "Atoms Window"), !refused);
        dots_per_inch = RasterSettings.dots_per_inch;
        break;
    }
    case StructureRoad::kMetafile: {
        script->On("Windows Metafile - Atoms Window", [&](wxDialog& dialog) {
            SelectRadioItem(&dialog, Cmetafile::ID_TYPE, road.type);
            SelectRadioItem(&dialog, Cmetafile::ID_COLOR, 0);
            ClickButton(&dialog, wxID_OK);
        });
        if (!refused)
            script->Answer(road.type == 2 ? "Write a Windows (Enhanced) Metafile" : "Write a Windows Metafile",
                           wxID_OK, GivePath(path));
        Cmetafile dialog;
        EXPECT_EQ(dialog.Run(0, nullptr, "Atoms Window"), !refused);
        dots_per_inch = MetafileSettings.dots_per_inch;
        break;
    }
    case StructureRoad::kEps: {
        PostScriptSettings.destination = 1;
        PostScriptSettings.black_and_white = 1;
        script->On("Direct PostScript Output - Atoms Window", Press(wxID_OK));
        if (!refused)
            script->Answer("Write an EPS File", wxID_OK, GivePath(path));
        Cpostsc dialog;
        EXPECT_EQ(dialog.Run(3, 0, nullptr, "Atoms Window"), !refused);
        dots_per_inch = PostScriptSettings.dots_per_inch;
        break;
    }
    case StructureRoad::kPrint: {
        PrintSettings.colour = 0;
        NotingPrintout printout;
        const PrintRoad roads[] = {PrintRoad::kPostScriptBackEnd, PrintRoad::kToolkitPdf,
                                   PrintRoad::kToolkitPostScript};
        EXPECT_TRUE(PrintToFile(printout, roads[road.type], path, false));
        dots_per_inch = printout.dots_per_inch;
        break;
    }
    }
    if (script) {
        EXPECT_TRUE(script->Done());
    }
    return dots_per_inch;
}
