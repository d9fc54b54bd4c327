/*
 * Answers the import's questions with windows. After InstallImportDialogs has run, the calls in
 * import_asker.cpp reach dialog_asker, which builds a new dialog for each question and returns its
 * result unchanged.
 */
#include "import/import_dialogs_gui.h"

#include "base/file_chooser.h"
#include "import/data_set_dialog.h"
#include "import/import_asker.h"
#include "import/import_formats.h"
#include "import/import_options_dialog.h"
#include "import/import_state.h"
#include "import/siesta_dialog.h"

#include <wx/app.h>

namespace {

// The dialogs stand on the start window, which lives as long as the program.
wxWindow* DialogParent() { return wxTheApp ? wxTheApp->GetTopWindow() : nullptr; }

class DialogImportAsker : public ImportAsker {
public:
    bool AskImportOptions() override
    {
        Cimpgen dialog;
        return dialog.Run(DialogParent());
    }

    bool ChooseImportFile(std::string& path) override
    {
        // Format 26 can be imported but has no row in the name table, so the name stays empty
        // instead of being read past the array.
        const bool has_row = import_format >= 0 && import_format < kImportFormatCount;
        const std::string name = has_row ? import_format_names[import_format] : std::string();
        return ChooseFile(kChooseRead, "Import " + name + " File", ImportChooserExtensions(import_format),
                          name + " files", path);
    }

    int ChooseDataSet() override
    {
        Cciflst dialog;
        return dialog.Run(DialogParent());
    }
};

// SetImportAsker keeps only the address, so this object has static storage.
DialogImportAsker dialog_asker;

} // namespace

void InstallImportDialogs()
{
    SetImportAsker(&dialog_asker);
    InstallExchangeDialogs();
}
