#include "import/import_dispatch.h"

#include "base/busy_state.h"
#include "base/exception_report.h"
#include "base/report.h"
#include "import/am_mineral_reader.h"
#include "import/ccdc_fdat_reader.h"
#include "import/cif_reader.h"
#include "import/dbws_lhpm_reader.h"
#include "import/freeform_reader.h"
#include "import/gaussian_readers.h"
#include "import/fullprof_reader.h"
#include "import/gsas_reader.h"
#include "import/icsd_reader.h"
#include "import/import_asker.h"
#include "import/import_formats.h"
#include "import/import_lines.h"
#include "import/import_model.h"
#include "import/import_state.h"
#include "import/iza_reader.h"
#include "import/ortep_reader.h"
#include "import/pdb_reader.h"
#include "import/plexo_reader.h"
#include "import/rietan_reader.h"
#include "import/shelx_reader.h"
#include "import/siesta_reader.h"
#include "import/wien2k_reader.h"
#include "import/xafs_reader.h"
#include "import/xtlview_reader.h"
#include "platform/system_reason.h"

#include <cctype>
#include <cerrno>
#include <cstdio>

// The readers, one slot per format id; each reader fills its own slot.
ImportReaderEntry import_readers[kImportReaderSlots] = {};

namespace {

const bool readers_filled = [] {
    import_readers[0] = {&ImportFreeFormFile, ImportAsking::Always};   // also for an .inp file named at start-up
    import_readers[1] = {&ImportCcdcFdatFile, ImportAsking::UnlessOpen};
    import_readers[2] = {&ImportShelxFile, ImportAsking::UnlessOpen};
    import_readers[3] = {&ImportCifFile, ImportAsking::UnlessOpen};
    import_readers[4] = {&ImportDbwsFile, ImportAsking::UnlessOpen};
    import_readers[5] = {&ImportLhpmFile, ImportAsking::UnlessOpen};
    import_readers[9] = {&ImportOrtepFile, ImportAsking::UnlessOpen};
    import_readers[10] = {&ImportXtlviewFile, ImportAsking::UnlessOpen};
    import_readers[6] = import_readers[7] = import_readers[8] = import_readers[19] = {&ImportIcsdFile,
                                                                                      ImportAsking::UnlessOpen};
    import_readers[13] = {&ImportAmMineralFile, ImportAsking::UnlessOpen};
    import_readers[11] = {&ImportRietanFile, ImportAsking::UnlessOpen};
    import_readers[12] = {&ImportGsasFile, ImportAsking::UnlessOpen};
    import_readers[14] = {&ImportFullprofFile, ImportAsking::UnlessOpen};
    import_readers[15] = {&ImportPdbFile, ImportAsking::Always};   // asks for its file even when one is named
    import_readers[16] = {&ImportPlexoFile, ImportAsking::Always};   // asks for its file even when one is named
    import_readers[20] = {&ImportXafsInpFile, ImportAsking::UnlessOpen};
    import_readers[21] = {&ImportWien2kFile, ImportAsking::UnlessOpen};
    import_readers[22] = {&ImportIzaFile, ImportAsking::UnlessOpen};
    import_readers[23] = {&ImportGaussianFchkFile, ImportAsking::UnlessOpen};
    import_readers[24] = {&ImportGaussianLogFile, ImportAsking::UnlessOpen};
    import_readers[26] = {&ImportSiestaFile, ImportAsking::Itself};
    return true;
}();

constexpr int kMotionFormat = 17;
constexpr int kLastExtensionFormat = 19;   // formats matched by extension: 0..19

} // namespace

int ImportFormatForExtension(const std::string& ext)
{
    for (int id = 0; id <= kLastExtensionFormat; ++id) {
        std::string upper = import_format_extensions[id];
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (upper == ext)
            return id;
    }
    return -1;
}

std::function<std::string()> imported_model_check;

bool RunImportReader(int format_id, bool file_open)
{
    ImportFileCloser closer;
    if (format_id < 0 || format_id >= kImportReaderSlots)
        return false;
    if (format_id == kMotionFormat)
        return ImportMotionFile(file_open, false);
    const ImportReaderEntry& entry = import_readers[format_id];
    if (!entry.read)
        return false;
    BeginImportSession();
    SetImportFormat(format_id);
    const bool ask = entry.asking == ImportAsking::Always || (entry.asking == ImportAsking::UnlessOpen && !file_open);
    if (ask) {
        CloseImportFile();
        if (!RunImportOptions() || !OpenImportFile(true)) {
            EndImportSession(false);
            return false;
        }
    }
    BeginBusyState();
    // What escapes a reader fails the import like any failed read: the
    // session ends and the caller gives back the model it replaced.
    const bool read = RunReportingExceptions("Reading " + import_file_name + " failed", [&entry] {
        try {
            return entry.read();
        } catch (const ImportFieldRefused& refused) {
            ShowError(refused.what());
            return false;
        }
    });
    EndBusyState();
    CloseImportFile();
    // A reader that says it read but never finished left the model alone:
    // that is no import. Nor is a model after an error that the reader went
    // on from, or a model whose cell no calculation can use.
    bool imported = read && ImportChangedModel() && !RefuseImportAfterError() && CheckImportedCell();
    if (imported && imported_model_check) {
        const std::string refusal = imported_model_check();
        if (!refusal.empty()) {
            ShowError(refusal);
            imported = false;
        }
    }
    const bool kept = EndImportSession(imported);
    return imported && kept;
}

bool ImportStructureFile(int format_id) { return RunImportReader(format_id, false); }

bool ImportFileByExtension(const std::string& ext, const std::string& file_name)
{
    const int format_id = ImportFormatForExtension(ext);
    if (format_id < 0) {
        // The name was given on purpose: say why nothing opens.
        ShowMessage("\"" + file_name +
                        "\" was not opened: the program opens no file with this extension when started with it. "
                        "Files of the other import formats are read with \"" + import_button_label + "\".",
                    "Message");
        return false;
    }
    CloseImportFile();
    import_file_name = file_name;
    import_file = std::fopen(file_name.c_str(), "rb");
    if (!import_file) {
        ShowMessage(WithSystemReason("Import file open failed: " + file_name, errno), "Error");
        return false;
    }
    return RunImportReader(format_id, true);
}

bool ImportMotionFile(bool, bool) { return false; }
