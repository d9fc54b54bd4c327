// This run's private folder: where the program keeps the files that belong
// to one run only (the modes of a model without a data file, the scratch
// file of a calculation, short listings, the work files of an outside
// program, the help viewer's socket). Two programs started by the same user,
// or by two users, never meet in it, and the program folder, which an
// installed program cannot write, is left alone.
//
// The folder is made on first use, mode 0700, by mkdtemp inside
// XDG_RUNTIME_DIR when that is set and is the user's own private folder,
// else inside TMPDIR, else /tmp. It records the process id of its run with
// the machine's boot id and the process namespace (the file "pid"). It is
// removed, with everything in it and the files of the run's it records
// elsewhere (RunFileRecord), when the process that made it ends; a child
// made by fork that asks for it gets a folder of its own. A run that could
// not remove it (ended by SIGKILL, a crash) leaves it to the next start,
// which removes the folders of the user's runs that are gone, so: only
// of runs recorded on the same boot and in the same process namespace (a
// folder shared by machines over the network, or by a container, holds
// the folders of runs this start cannot see).
#pragma once

#include <string>

// The folder (no trailing '/'); empty when none could be made.
const std::string& RunFolder();

// The path of name inside the folder; empty when there is no folder.
std::string RunFilePath(const std::string& name);

// Why no folder could be made (the folders tried, the system's reason);
// empty when there is one or none was asked for yet.
const std::string& RunFolderFailure();

// Removes the folder now, as at the end of the process (the roads that end
// the program without the normal exit take it away first), with the files
// recorded in it (RunFileRecord). Nothing for a child made by fork, whose
// parent owns the folder.
void RemoveRunFolder();

// A file of the run's outside its folder for a while (the new contents of
// a file saved by rename, beside it), recorded in the folder while the
// object holds it: where the run ends first, the file goes with the folder
// (RemoveRunFolder), and so it does where the run is killed, at the start
// that removes the folder. Only the file that was recorded goes: the same
// file (device and inode), at its name. Where the run has no folder or the
// record cannot be written, the file is only not removed for the run.
class RunFileRecord {
public:
    RunFileRecord() = default;
    ~RunFileRecord() { Forget(); }
    RunFileRecord(const RunFileRecord&) = delete;
    RunFileRecord& operator=(const RunFileRecord&) = delete;

    // Records the file open at fd as the one at path.
    void Record(const std::string& path, int fd);
    // The file is placed or removed: its record goes.
    void Forget();

private:
    std::string record_;
};

// For tests: folder serves in place of the run's own until this is called
// again with an empty text. Nothing is made or removed for it.
void SetRunFolderForTests(const std::string& folder);
