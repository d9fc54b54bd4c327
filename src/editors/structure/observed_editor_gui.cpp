/*
 * Passes a species index and parent window to the hook if one is set, else to a new Cfobs2.
 */
#include "editors/structure/observed_editor_gui.h"

#include "editors/structure/observed_wavenumbers_dialog.h"

std::function<bool(int species_index, wxWindow* parent)> cfobs2_runner;

bool RunCfobs2(int species_index, wxWindow* parent)
{
    if (cfobs2_runner)
        return cfobs2_runner(species_index, parent);
    Cfobs2 dialog;
    return dialog.Run(species_index, parent);
}
