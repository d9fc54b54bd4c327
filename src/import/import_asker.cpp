/*
 * Passes the import's questions to the installed ImportAsker and checks the answers before the
 * rest of the import uses them. The pointer to that asker is never null, so the functions here
 * call through it without a test. A chosen file goes into the shared import_file_name and
 * import_file, from which a reader then works.
 */
#include "import/import_asker.h"

#include "base/report.h"
#include "import/import_formats.h"
#include "import/import_model.h"
#include "import/import_state.h"
#include "platform/system_reason.h"

#include <cerrno>

namespace {

// Cancels everything: an import without a way to ask reads nothing.
class CancellingAsker : public ImportAsker {
public:
    bool AskImportOptions() override { return false; }
    bool ChooseImportFile(std::string&) override { return false; }
    int ChooseDataSet() override { return 0; }
};

CancellingAsker cancelling_asker;
ImportAsker* installed_asker = &cancelling_asker;

} // namespace

ImportAsker* SetImportAsker(ImportAsker* asker)
{
    ImportAsker* previous = installed_asker;
    installed_asker = asker ? asker : &cancelling_asker;
    // The built-in asker is reported as nullptr, so passing the result back to SetImportAsker
    // restores the earlier state in either case.
    return previous == &cancelling_asker ? nullptr : previous;
}

bool RunImportOptions() { return installed_asker->AskImportOptions(); }

bool OpenImportFile(bool open)
{
    std::string path;
    if (!installed_asker->ChooseImportFile(path) || path.empty())
        return false;
    import_file_name = path;
    if (!open)
        return true;
    CloseImportFile();
    import_file = std::fopen(path.c_str(), "rb");
    if (!import_file) {
        ShowMessage(WithSystemReason("File open failed: " + path, errno), "Message");
        return false;
    }
    return true;
}

int ChooseImportDataSet()
{
    const int chosen = installed_asker->ChooseDataSet();
    // A number outside the list counts as Cancel.
    return chosen >= 1 && chosen <= import_data_set_count ? chosen : 0;
}

std::string NormalizeImportExtension(const std::string& typed)
{
    std::string extension = typed;
    if (extension.empty() || extension[0] != '.')
        extension.insert(extension.begin(), '.');
    // The dot is already in place and counts toward the limit: "html" becomes ".html", then
    // ".htm".
    if (extension.size() > static_cast<std::size_t>(kImportExtensionLength))
        extension.resize(kImportExtensionLength);
    return extension;
}
