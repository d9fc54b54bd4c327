// The samples' pictures written through the output roads at small sizes:
// one start for every such test (the spectra's IR and Raman curves without
// PED or IXS, labelled atoms under their title, 10 pt Times New Roman, the
// output dialogs' settings as in a fresh program, metafiles on the
// clipboard at 96 dots an inch), every setting it changes put back after.
#pragma once

#include "output/graphics_output_gui.h"
#include "output/output_settings.h"
#include "output/output_state.h"
#include "spectra/settings/spectra_params.h"
#include "support/decoded_image.h"
#include "support/print_backends.h"
#include "support/saved_globals.h"
#include "view/calculated_sample.h"
#include "view/structure_plot.h"

#include <wx/image.h>

#include <cmath>
#include <string>

class SmallPictureSample : public CalculatedSample {
protected:
    void SetUp() override
    {
        CalculatedSample::SetUp();
        saved_.Keep(SpectraPlotParams, ir_curve, raman_curve, nrvs_curve, print_range, show_ped_curves, ixs_enabled,
                    ped_curve_fcon_counts, AtomPlotParams, PrintSettings, PostScriptSettings, RasterSettings,
                    MetafileSettings, OutputSettings, graph_kind, plot_window_painted, output_device,
                    output_monochrome, output_dots_per_inch, output_error);
        SpectraPlotParams.font.point_size = 10;
        SpectraPlotParams.font.face = "Times New Roman";
        ir_curve = raman_curve = 1;
        nrvs_curve = 0;
        print_range = 1;
        show_ped_curves = 0;
        ixs_enabled = 0;
        AtomPlotParams.label_mode = 1;
        AtomPlotParams.show_title = 1;
        AtomPlotParams.label_font.point_size = 10;
        AtomPlotParams.label_font.face = "Times New Roman";
        PrintSettings = PrintOutputSettings{};
        PostScriptSettings = PostScriptOutputSettings{};
        RasterSettings = RasterOutputSettings{};
        MetafileSettings = MetafileOutputSettings{};
        OutputSettings = GeneralOutputSettings{};
        Cmetafile::fixed_screen_dpi = 96.0;
    }
    void TearDown() override
    {
        Cmetafile::fixed_screen_dpi = 0.0;
        CloseOutputFile();
        UseToolkitPrinting();
        saved_.Restore();
        CalculatedSample::TearDown();
    }

    // A metafile as LibreOffice draws it at 96 pixels an inch in the middle
    // of a page: the picture of across x down inches from the page's
    // middle; not Ok when there is none.
    wxImage DrawnByLibreOffice(const std::string& path, double across, double down)
    {
        const ToolRun run = RunTool("soffice -env:UserInstallation=file://" + dir_.File("lo-profile") +
                                        " --headless --convert-to png --outdir " + Quoted(dir_.File("")) + " " +
                                        Quoted(path),
                                    dir_.File("soffice.log"));
        EXPECT_EQ(run.status, 0) << run.output;
        const wxImage page = PillowDecoded(path.substr(0, path.rfind('.')) + ".png");
        const int width = static_cast<int>(std::lround(across * 96)), height = static_cast<int>(std::lround(down * 96));
        if (!page.IsOk() || page.GetWidth() < width || page.GetHeight() < height)
            return wxImage();
        return page.GetSubImage(
            wxRect((page.GetWidth() - width + 1) / 2, (page.GetHeight() - height + 1) / 2, width, height));
    }

    SavedGlobals saved_;
};
