// Stand-in for the spectral text file dialog until it is written.
#include "spectra/spectral_text_dialog.h"

int spectral_text_dialog_runs = 0;

int Cnrvsprint::Run(wxWindow*)
{
    ++spectral_text_dialog_runs;
    return 0;
}
