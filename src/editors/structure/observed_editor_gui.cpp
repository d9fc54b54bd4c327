#include "editors/structure/observed_editor_gui.h"

std::function<bool(int species_index, wxWindow* parent)> cfobs2_runner;

bool RunCfobs2(int species_index, wxWindow* parent)
{
    return cfobs2_runner ? cfobs2_runner(species_index, parent) : false;
}
