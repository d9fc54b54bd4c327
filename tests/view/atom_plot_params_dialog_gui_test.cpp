// "Atom Plot Parameters": the fields it opens on, what OK stores and what
// it refuses, Cancel with a confirmed font, and the colour groups with
// their choosers and swatches.
#include "view/atom_plot_params_dialog.h"

#include "base/utilities.h"
#include "base/utilities_gui.h"
#include "platform/colour_chooser.h"
#include "support/gui_harness.h"
#include "support/modal_script.h"
#include "support/recorder.h"
#include "support/test_paths.h"
#include "view/structure_model.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/radiobox.h>
#include <wx/utils.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using C = Catmparam;
// ModalScript picks the dialog to drive by this title, so it must match the caption of the dialog
// that Run opens.
const char* const kTitle = "Atom Plot Parameters";

// The id must belong to a checkbox inside d: the cast gives null for any other class, and its
// result is used directly.
bool Ticked(wxWindow* d, int id) { return wxDynamicCast(d->FindWindow(id), wxCheckBox)->GetValue(); }
// SetValue sends no wxEVT_CHECKBOX, so a handler bound to that event does not run; the dialog
// learns of the change when it reads the box.
void Tick(wxWindow* d, int id, bool on) { wxDynamicCast(d->FindWindow(id), wxCheckBox)->SetValue(on); }
// Gives the selected entry as UTF-8, or an empty string when nothing is selected.
std::string ChoiceText(wxWindow* d, int id)
{
    return wxDynamicCast(d->FindWindow(id), wxChoice)->GetStringSelection().utf8_string();
}
std::string RadioText(wxWindow* d, int id)
{
    return wxDynamicCast(d->FindWindow(id), wxRadioBox)->GetStringSelection().utf8_string();
}
wxColour Swatch(wxWindow* d, int id) { return d->FindWindow(id)->GetBackgroundColour(); }
// Joins the field texts in the order of ids, with one space between them, so a colour group can be
// compared in one go: red 255, green 0 and blue 0 give "255 0 0". The space is added only once
// text is non-empty, so an empty first field leaves no leading space.
std::string Fields(wxWindow* d, std::initializer_list<int> ids)
{
    std::string text;
    for (int id : ids)
        text += (text.empty() ? "" : " ") + ControlText(d, id);
    return text;
}

// The model is cleared before and after each test, because the record and the chooser answers are
// globals that outlive a dialog. Tests compare with starting values they do not set themselves,
// such as a fraction of 0.9. The chooser answers that tests install capture their locals by
// reference, so TearDown must drop them before anything else can call them.
class AtomPlotParametersDialog : public ::testing::Test {
protected:
    void SetUp() override { structure_model::Clear(); }
    void TearDown() override
    {
        structure_model::Clear();
        colour_chooser_answer = nullptr;
        plot_font_chooser_answer = nullptr;
    }
    // Blocks until the dialog is closed, so a ModalScript with its handler must already be in
    // place. The tests expect true after an accepted OK and false after Cancel.
    bool Run()
    {
        Catmparam dialog;
        return dialog.Run(nullptr);
    }

    // Collects the reports raised while a dialog runs. An empty list shows that nothing was
    // refused, and a refusal is checked by its exact text.
    ReportRecorder rec_;
};

} // namespace

TEST_F(AtomPlotParametersDialog, OpensOnTheRecordShowingEveryField)
{
    ModalScript script(&rec_);
    // On only registers the handler; it runs later, inside the modal loop that Run starts at the
    // end of the test.
    script.On(kTitle, [](wxDialog& d) {
        EXPECT_EQ(static_cast<Catmparam&>(d).HelpPage(), "hidd_atmparam.htm");
        EXPECT_TRUE(wxFileExists(wxString::FromUTF8(ProgramDir() + "/html/hidd_atmparam.htm")));
        EXPECT_EQ(RadioText(&d, C::ID_SECONDARY_ATOMS), "Secondary atoms same as primary");
        EXPECT_EQ(ControlText(&d, C::ID_FRACTION), "0.9");
        EXPECT_EQ(ControlText(&d, C::ID_RADIUS), "0.2");
        EXPECT_TRUE(Ticked(&d, C::ID_TITLE));
        EXPECT_EQ(RadioText(&d, C::ID_LABEL_MODE), "Name");
        EXPECT_FALSE(Ticked(&d, C::ID_LABEL_BACKGROUND));
        EXPECT_EQ(ControlText(&d, C::ID_FONT_LABEL), "Times New Roman - 10 pt");
        EXPECT_FALSE(Ticked(&d, C::ID_SHOW_CELL));
        EXPECT_EQ(ChoiceText(&d, C::ID_CELL_SHADE), "15  black");
        EXPECT_EQ(Fields(&d, {C::ID_CELL_RED, C::ID_CELL_GREEN, C::ID_CELL_BLUE}), "255 0 0");
        EXPECT_EQ(Fields(&d, {C::ID_RIM_WIDTH, C::ID_BOND_WIDTH, C::ID_VECTOR_WIDTH, C::ID_CELL_WIDTH}),
                  "0.01 0.006 0.05 0.01");
        EXPECT_EQ(Fields(&d, {C::ID_BACKGROUND_RED, C::ID_BACKGROUND_GREEN, C::ID_BACKGROUND_BLUE}), "180 180 180");
        EXPECT_EQ(Fields(&d, {C::ID_VECTOR_RED, C::ID_VECTOR_GREEN, C::ID_VECTOR_BLUE}), "255 0 0");
        EXPECT_EQ(Swatch(&d, C::ID_CELL_SWATCH), wxColour(255, 0, 0));
        EXPECT_EQ(Swatch(&d, C::ID_BACKGROUND_SWATCH), wxColour(180, 180, 180));
        EXPECT_EQ(Swatch(&d, C::ID_VECTOR_SWATCH), wxColour(255, 0, 0));
        SaveScreenshotAtOrigin(&d, "atom_plot_params_dialog");
        // The handler has to end the dialog itself, or Run would not return.
        ClickButton(&d, wxID_CANCEL);
    });
    EXPECT_FALSE(Run());
}

TEST_F(AtomPlotParametersDialog, OkStoresEveryFieldAndFlagsBecomeOneAndZero)
{
    // Any non-zero flag must show as ticked. The box is not touched below, yet OK has to store 1
    // in place of the 7.
    AtomPlotParams.show_unit_cell = 7;   // from an edited settings file
    AtomPlotParams.label_background = 0;
    ModalScript script(&rec_);
    script.On(kTitle, [](wxDialog& d) {
        EXPECT_TRUE(Ticked(&d, C::ID_SHOW_CELL));
        SelectRadioItem(&d, C::ID_SECONDARY_ATOMS, 2);
        SetFieldText(&d, C::ID_FRACTION, "0.75");
        SetFieldText(&d, C::ID_RADIUS, "-0.3");   // any number
        Tick(&d, C::ID_TITLE, false);
        SelectRadioItem(&d, C::ID_LABEL_MODE, 2);
        Tick(&d, C::ID_LABEL_BACKGROUND, true);
        SelectChoiceItem(&d, C::ID_CELL_SHADE, 3);
        // Only green is edited in this group, so the stored colour must go from 255 0 0 to 255 17
        // 0, with the other two components read back unchanged.
        SetFieldText(&d, C::ID_CELL_GREEN, "17");
        SetFieldText(&d, C::ID_RIM_WIDTH, "0");
        SetFieldText(&d, C::ID_BOND_WIDTH, "0.02");
        SetFieldText(&d, C::ID_VECTOR_WIDTH, "0.1");
        SetFieldText(&d, C::ID_CELL_WIDTH, "0.03");
        SetFieldText(&d, C::ID_BACKGROUND_BLUE, "0");
        SetFieldText(&d, C::ID_VECTOR_RED, "12");
        ClickButton(&d, wxID_OK);
    });
    EXPECT_TRUE(Run());
    const AtomPlotSettings& p = AtomPlotParams;
    EXPECT_EQ(p.secondary_atoms, 2);
    // These are exact comparisons of doubles: the typed text must convert to the same double as
    // the literal here, so a detour through float would fail for values like 0.1.
    EXPECT_EQ(p.window_fraction, 0.75);
    EXPECT_EQ(p.atom_radius, -0.3);
    EXPECT_EQ(p.show_title, 0);
    EXPECT_EQ(p.label_mode, 2);
    EXPECT_EQ(p.label_background, 1);
    EXPECT_EQ(p.show_unit_cell, 1);
    EXPECT_EQ(p.cell_shade, 3);
    // Packing the three components into one number checks them with a single comparison.
    EXPECT_EQ(PackRgb(p.cell_rgb[0], p.cell_rgb[1], p.cell_rgb[2]), PackRgb(255, 17, 0));
    EXPECT_EQ(p.rim_width, 0.0);
    EXPECT_EQ(p.bond_width, 0.02);
    EXPECT_EQ(p.vector_width, 0.1);
    EXPECT_EQ(p.cell_width, 0.03);
    EXPECT_EQ(PackRgb(p.background_rgb[0], p.background_rgb[1], p.background_rgb[2]), PackRgb(180, 180, 0));
    EXPECT_EQ(PackRgb(p.vector_rgb[0], p.vector_rgb[1], p.vector_rgb[2]), PackRgb(12, 0, 0));
    EXPECT_EQ(p.label_max_chars, 6) << "not edited";
    EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
}

TEST_F(AtomPlotParametersDialog, OkRefusesValuesOutsideTheirLimitsAndStaysOpen)
{
    // Each row spoils one field only, so exactly one report is due. The rows cover both ends of
    // the fraction and colour limits; the radius has no range, as the -0.3 accepted above shows,
    // and fails only on text that is no number.
    struct Case {
        int id;
        const char* text;
        const char* message;
    } cases[] = {
        {C::ID_FRACTION, "1.5", "Value of 1.5 is higher than limit of 1: Scale to fraction of window takes a number of 1 or less"},
        {C::ID_FRACTION, "-0.1", "Value of -0.1 is lower than limit of 0: Scale to fraction of window takes a number of 0 or more"},
        {C::ID_CELL_RED, "256", "Value of 256 is higher than limit of 255: Color (RGB) takes a number of 255 or less"},
        {C::ID_VECTOR_BLUE, "-1", "Value of -1 is lower than limit of 0: Color (RGB) takes a number of 0 or more"},
        {C::ID_RADIUS, "x", "'x' is invalid: Atom radius (A) takes one number"},
    };
    for (const Case& c : cases) {
        // Drops the report of the previous row, so that the count of one below belongs to this
        // row.
        rec_.Clear();
        bool open_after_ok = false;
        ModalScript script(&rec_);
        script.On(kTitle, [&](wxDialog& d) {
            SetFieldText(&d, c.id, c.text);
            ClickButton(&d, wxID_OK);
            // Read straight after OK, while the handler still runs: a refused OK must leave the
            // modal loop going. Cancel then ends it.
            open_after_ok = d.IsModal();
            ClickButton(&d, wxID_CANCEL);
        });
        EXPECT_FALSE(Run()) << c.text;
        EXPECT_TRUE(open_after_ok) << c.text;
        // Fatal on purpose, since the next line reads entry 0.
        ASSERT_EQ(rec_.entries.size(), 1u) << rec_.All();
        EXPECT_EQ(rec_.entries[0].text, c.message);
        // With 1.5 typed the record must still hold 0.9, and with 256 typed red must still be 255:
        // a refused value never reaches the record.
        EXPECT_EQ(AtomPlotParams.window_fraction, 0.9);
        EXPECT_EQ(AtomPlotParams.cell_rgb[0], 255);
    }
}

TEST_F(AtomPlotParametersDialog, CancelKeepsTheRecordExceptAConfirmedFont)
{
    std::vector<std::string> offered;
    bool confirm = false;
    // Stands in for the font chooser. It alters the font it is given even when it reports a
    // cancel, so the dialog must discard the changes unless the answer is true. confirm is
    // captured by reference and is switched between the two clicks.
    plot_font_chooser_answer = [&](PlotFont& font) {
        offered.push_back(font.face);
        font.face = "DejaVu Sans";
        // A negative size is shown without its sign: -14 reads "14 pt" in the label.
        font.point_size = -14;
        font.weight = 70;
        return confirm;
    };
    const AtomPlotSettings before = AtomPlotParams;
    std::string label_after_cancelled_chooser, label_after_chooser;
    ModalScript script(&rec_);
    script.On(kTitle, [&](wxDialog& d) {
        SetFieldText(&d, C::ID_FRACTION, "0.5");
        SetFieldText(&d, C::ID_BACKGROUND_RED, "1");
        ClickButton(&d, C::ID_FONT);   // the user cancels the chooser
        label_after_cancelled_chooser = ControlText(&d, C::ID_FONT_LABEL);
        confirm = true;
        ClickButton(&d, C::ID_FONT);
        label_after_chooser = ControlText(&d, C::ID_FONT_LABEL);
        ClickButton(&d, wxID_CANCEL);
    });
    EXPECT_FALSE(Run());
    // The second click is offered Times New Roman again, which shows that the edits of the
    // cancelled chooser were not kept.
    EXPECT_EQ(offered, (std::vector<std::string>{"Times New Roman", "Times New Roman"}));
    EXPECT_EQ(label_after_cancelled_chooser, "Times New Roman - 10 pt");
    EXPECT_EQ(label_after_chooser, "DejaVu Sans - 14 pt");
    // The confirmed font stays in the record although the dialog ends with Cancel, while the typed
    // fraction and background below are dropped.
    EXPECT_EQ(AtomPlotParams.label_font.face, "DejaVu Sans");
    EXPECT_EQ(AtomPlotParams.label_font.point_size, -14);
    EXPECT_EQ(AtomPlotParams.window_fraction, before.window_fraction);
    EXPECT_EQ(AtomPlotParams.background_rgb[0], before.background_rgb[0]);
}

TEST_F(AtomPlotParametersDialog, ColourChoosersFillTheirGroupAndTypedColoursRepaintTheSwatch)
{
    std::vector<std::uint32_t> offered;
    std::optional<std::uint32_t> answer = PackRgb(64, 128, 255);
    // Returns the current value of answer, captured by reference; once it is reset, the empty
    // optional means the user cancelled.
    colour_chooser_answer = [&](std::uint32_t initial) {
        offered.push_back(initial);
        return answer;
    };
    std::string vector_fields, cell_fields;
    // pixel starts as an invalid colour, which differs from the expected one, so the loop below
    // runs at least once.
    wxColour vector_swatch, typed_swatch, pixel;
    ModalScript script(&rec_);
    script.On(kTitle, [&](wxDialog& d) {
        SetFieldText(&d, C::ID_VECTOR_GREEN, "9");   // read before the chooser opens
        ClickButton(&d, C::ID_VECTOR_COLOUR);
        vector_fields = Fields(&d, {C::ID_VECTOR_RED, C::ID_VECTOR_GREEN, C::ID_VECTOR_BLUE});
        vector_swatch = Swatch(&d, C::ID_VECTOR_SWATCH);
        // What the screen shows of the swatch (raised again while another
        // test's window covers it).
        for (int attempt = 0; attempt < 20 && pixel != wxColour(64, 128, 255); ++attempt) {
            d.Raise();
            const std::string path = SaveScreenshotAtOrigin(&d, "atom_plot_params_colour");
            wxImage picture(wxString::FromUTF8(path));
            // Both rectangles are in screen coordinates; subtracting the dialog's corner gives the
            // position in the picture. A swatch 40 wide at x 150 in a dialog at x 100 is sampled
            // at 150 - 100 + 20 = 70.
            const wxRect swatch = d.FindWindow(C::ID_VECTOR_SWATCH)->GetScreenRect();
            const wxRect dialog = d.GetScreenRect();
            const int x = swatch.x - dialog.x + swatch.width / 2, y = swatch.y - dialog.y + swatch.height / 2;
            // An unreadable picture or a point outside it leaves pixel as it was, and the next
            // attempt tries again.
            if (picture.IsOk() && x < picture.GetWidth() && y < picture.GetHeight())
                pixel = wxColour(picture.GetRed(x, y), picture.GetGreen(x, y), picture.GetBlue(x, y));
        }
        // A cancelled chooser changes nothing.
        answer.reset();
        ClickButton(&d, C::ID_CELL_COLOUR);
        cell_fields = Fields(&d, {C::ID_CELL_RED, C::ID_CELL_GREEN, C::ID_CELL_BLUE});
        // Typing repaints at once, also a component out of range (its low byte).
        TypeText(&d, C::ID_BACKGROUND_RED, "0");
        // The 0 typed after "180" makes 1800, whose low byte is 1800 - 7 * 256 = 8, so the swatch
        // shows red 8 before OK has checked anything.
        typed_swatch = Swatch(&d, C::ID_BACKGROUND_SWATCH);
        // Refused because of the 1800, so the dialog stays open for the corrected 18 and the
        // second OK.
        ClickButton(&d, wxID_OK);
        SetFieldText(&d, C::ID_BACKGROUND_RED, "18");
        ClickButton(&d, wxID_OK);
    });
    EXPECT_TRUE(Run());
    // The first chooser starts from the typed green of 9, not from the stored 0; the second starts
    // from the untouched cell colour.
    EXPECT_EQ(offered, (std::vector<std::uint32_t>{PackRgb(255, 9, 0), PackRgb(255, 0, 0)}));
    EXPECT_EQ(vector_fields, "64 128 255");
    EXPECT_EQ(vector_swatch, wxColour(64, 128, 255));
    EXPECT_EQ(pixel.GetAsString(wxC2S_CSS_SYNTAX), "rgb(64, 128, 255)");
    EXPECT_EQ(cell_fields, "255 0 0");
    EXPECT_EQ(typed_swatch, wxColour(1800 & 0xFF, 180, 180));
    EXPECT_EQ(rec_.Count("Value of 1800 is higher than limit of 255"), 1) << rec_.All();
    EXPECT_EQ(PackRgb(AtomPlotParams.vector_rgb[0], AtomPlotParams.vector_rgb[1], AtomPlotParams.vector_rgb[2]),
              PackRgb(64, 128, 255));
    EXPECT_EQ(AtomPlotParams.background_rgb[0], 18);
}
