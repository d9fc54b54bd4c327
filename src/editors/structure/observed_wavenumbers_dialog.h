// "Observed Wavenumbers" (Cfobs2): the observed wavenumbers of one species
// and isotope configuration at a time, in a grid of calculated, observed
// and Lstsq columns, with row commands, the species and configuration
// steps and the observed-wavenumber files (observed_file.h). The shown
// species is stored when the user leaves it, changes the configuration or
// presses OK (Cancel of the question stays where the user is, the typing
// kept); Cancel drops only its unstored edits.
#pragma once

#include "base/validialog_gui.h"
#include "editors/structure/observed_edit.h"

#include <string>
#include <vector>

class wxGrid;
class wxGridEvent;
class wxKeyEvent;
class wxSpinEvent;

class Cfobs2 : public Validialog {
public:
    // Opens at species_index (0-based); true when closed with OK. The main
    // isotope configuration becomes current first.
    bool Run(int species_index, wxWindow* parent);

    wxGrid* Grid() const { return grid_; }
    const ObservedSpeciesEdit& Edit() const { return edit_; }

private:
    void FillGrid();
    // The grid into the work copy: a cell the user did not change keeps the
    // value it shows, an emptied one counts as 0.
    void ReadGrid();
    // Stores the species shown, then shows species_index; nothing of it
    // when the user cancels the question.
    void StoreAndLoad(int species_index);
    void OnOk(wxCommandEvent& event);
    // The first whole row selected, else -1 after the message.
    int GetSelectedRow();
    void ShowRow(int row);

    void LastSpecies(wxCommandEvent& event);
    void NextSpecies(wxCommandEvent& event);
    void OnIsotopeConfiguration(wxSpinEvent& event);
    void MoveUp(wxCommandEvent& event);
    void MoveDown(wxCommandEvent& event);
    void InsertBefore(wxCommandEvent& event);
    void InsertAfter(wxCommandEvent& event);
    void InsertRow(bool after);
    void DeleteSelection(wxCommandEvent& event);
    void DeleteAll(wxCommandEvent& event);
    void SelectAllLsq(wxCommandEvent& event);
    void DeselectAllLsq(wxCommandEvent& event);
    void SetAllFlags(const char* question, int flag);
    void PageDown(wxCommandEvent& event);
    void PageUp(wxCommandEvent& event);
    void OnCellClick(wxGridEvent& event);
    void OnGridKey(wxKeyEvent& event);
    void ToggleFlag(int row);
    void OnBrowse(wxCommandEvent& event);
    void OnRead(wxCommandEvent& event);
    void WriteFrqFile(wxCommandEvent& event);
    // Reads frq_file_path into the lists; the shown species is loaded again
    // only when the file was read.
    void ReadFrqFile();

    ObservedSpeciesEdit edit_;
    std::string file_name_;
    int read_scope_ = 0;        // 0 "All species", 1 "This species only"
    int isotope_config_ = 1;    // 1-3
    wxGrid* grid_ = nullptr;
    // The Observed texts the program wrote, row by row.
    std::vector<std::string> shown_;
};

// Input > Observed: the editor at the first species.
void RunObservedWavenumbers(wxWindow* parent);
