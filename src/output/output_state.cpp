#include "output/output_state.h"

#include "view/structure_view.h"

int output_device = kOutputScreen;
int output_monochrome = 0;
int output_in_progress = 0;
double output_dots_per_inch = 96.0;
double metafile_dash_length = 0.0;
wxDC* current_dc = nullptr;
wxDC* output_hdc = nullptr;
double output_center_x = 0.0;
double output_center_y = 0.0;
int output_portrait = 1;
double output_aspect = 1.0;
double output_scale = 1.0;
std::uint32_t output_background_colour = 0;
FILE* output_file_handle = nullptr;
int graph_kind = 0;
RasterOutputSettings RasterSettings;
unsigned int raster_background_rgb = 0;
MetafileOutputSettings MetafileSettings;
int raster_band_line_count = 0;

SavedOutputState SaveOutputState()
{
    return {output_device, output_monochrome, output_in_progress, output_dots_per_inch,
            metafile_dash_length, plot_centre_x, plot_centre_y};
}

void RestoreOutputState(const SavedOutputState& saved)
{
    output_device = saved.device;
    output_monochrome = saved.monochrome;
    output_in_progress = saved.in_progress;
    output_dots_per_inch = saved.dots_per_inch;
    metafile_dash_length = saved.dash_length;
    plot_centre_x = saved.centre_x;
    plot_centre_y = saved.centre_y;
}
