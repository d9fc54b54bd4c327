// Menu handlers and menu builders that every frame of the program shares:
// the start window, the main window and the text windows.
#pragma once

class wxCommandEvent;
class wxMenu;

// Help > About: the version text in a message box titled "About QUELTAN".
void ShowAboutBox(wxCommandEvent& event);
// File > Page Setup: the toolkit's page set-up dialog on paper_id and
// page_margins, which take back its values however it was closed.
void OnPageSetup(wxCommandEvent& event);
// The Window menu: Control, Output, Atoms Plot, Spectrum Plot, Bonds &
// Angles and Interactions windows (ids 18898, 18893, 18896, 18894, 18895,
// 18897); the main window handles them. The atoms window names the spectra
// window "&Spectra Plot Window...".
void BuildWindowMenu(wxMenu* menu, const char* spectrum_label = "&Spectrum Plot Window...");

// Page-setup margins: inches to whole millimetres (halves away from zero)
// and back.
int MarginInchesToMillimetres(double inches);
double MarginMillimetresToInches(int millimetres);
