// The output hooks' answers, and the output state that a modal dialog may
// disturb, saved and put back.
#include "output/output_hooks.h"

#include "base/utilities.h"
#include "output/output_state.h"
#include "view/atom_plot_params.h"
#include "view/structure_view.h"

#include <gtest/gtest.h>

TEST(OutputHooks, ConstantAnswers)
{
    // Three different values, so that channels packed in the wrong order would give another
    // number.
    AtomPlotParams.background_rgb[0] = 10;
    AtomPlotParams.background_rgb[1] = 20;
    AtomPlotParams.background_rgb[2] = 30;
    EXPECT_EQ(GetPlotBackgroundRgb(), PackRgb(10, 20, 30));
    // Starts as true, so that the false expected below can only come from the call itself.
    bool end_flag = true;
    EXPECT_EQ(BeginRasterImage(0, &end_flag, nullptr), PackRgb(10, 20, 30));
    EXPECT_FALSE(end_flag);
    EXPECT_FALSE(IsThreeDMode());
    EXPECT_EQ(CopyThreeDWindow(nullptr), 0);
    EXPECT_DOUBLE_EQ(ScalePostScriptFontHeight(12.5), 12.5);
}

TEST(OutputState, SaveAndRestore)
{
    // Every value set here differs from the one assigned after the snapshot, such as 600 against
    // 96 dots per inch, so a field left out of saving or restoring fails its check.
    output_device = kOutputPostScript;
    output_monochrome = 1;
    output_in_progress = 2;
    output_dots_per_inch = 600;
    metafile_dash_length = 7;
    plot_centre_x = 11;
    plot_centre_y = 12;
    // The snapshot has to hold copies, because the globals are overwritten before it is used.
    SavedOutputState saved = SaveOutputState();
    output_device = kOutputScreen;
    output_monochrome = 0;
    output_in_progress = 0;
    output_dots_per_inch = 96;
    metafile_dash_length = 0;
    plot_centre_x = plot_centre_y = 0;
    RestoreOutputState(saved);
    EXPECT_EQ(output_device, kOutputPostScript);
    EXPECT_EQ(output_monochrome, 1);
    EXPECT_EQ(output_in_progress, 2);
    EXPECT_DOUBLE_EQ(output_dots_per_inch, 600);
    EXPECT_DOUBLE_EQ(metafile_dash_length, 7);
    EXPECT_DOUBLE_EQ(plot_centre_x, 11);
    EXPECT_DOUBLE_EQ(plot_centre_y, 12);
    // The globals outlive this test, so later ones in the same process would otherwise start with
    // PostScript output in progress.
    output_device = kOutputScreen;
    output_monochrome = 0;
    output_in_progress = 0;
    output_dots_per_inch = 96;
}
