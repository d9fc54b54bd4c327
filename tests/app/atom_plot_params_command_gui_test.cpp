// The commands that open "Atom Plot Parameters": the Settings menu of the
// main window (no parent), the Control window's button beside "Atoms plot:"
// (the main window as parent, the model marked modified whatever the
// dialog ended with) and the parameter menu of the start window.
#include "main_panel_fixture.h"

#include "app/init_frame.h"
#include "support/modal_script.h"
#include "view/atom_plot_params.h"

namespace {

class AtomPlotParametersCommands : public OpenSample {
protected:
    // Runs command, answering the dialog with result; the dialog's parent.
    wxWindow* Open(const std::function<void()>& command, int result)
    {
        wxWindow* parent = reinterpret_cast<wxWindow*>(1);
        int opened = 0;
        {
            ModalScript script(&recorder_);
            script.Answer("Atom Plot Parameters", result, [&](wxDialog& d) {
                parent = d.GetParent();
                ++opened;
            });
            command();
            PumpEvents();
        }
        EXPECT_EQ(opened, 1);
        return parent;
    }
    static void Send(wxWindow* window, int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(event);
    }
};

} // namespace

TEST_F(AtomPlotParametersCommands, MenuButtonAndStartWindowOpenTheDialog)
{
    data_modified = false;
    EXPECT_EQ(Open([] { Send(main_frame, 18853); }, wxID_CANCEL), nullptr) << "Settings menu";
    EXPECT_FALSE(data_modified);
    for (int result : {wxID_CANCEL, wxID_OK}) {
        data_modified = false;
        EXPECT_EQ(Open([this] { ClickButton(Panel(), 8890); }, result), main_frame) << "Control window button";
        // The dialog changed nothing: the model stays unmarked.
        EXPECT_FALSE(data_modified) << "after " << result;
    }
    data_modified = false;
    EXPECT_EQ(Open([] { Send(init_frame, 24569); }, wxID_CANCEL), nullptr) << "start window";
    EXPECT_FALSE(data_modified);
    EXPECT_TRUE(recorder_.entries.empty()) << recorder_.All();
}
