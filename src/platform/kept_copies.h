// The copies of old contents that a save in place keeps (file_replacement.h)
// until the new contents are whole on the disk: in a folder of the user's
// own that outlives the program, each with a record of the file it belongs
// to, so that a crash, a lost power or a logout in the middle leaves the
// old contents there and the next start tells the user where.
#pragma once

#include "platform/file_steps.h"

#include <string>
#include <sys/types.h>
#include <vector>

// The folder where a file written in place keeps its old contents until
// the new ones are whole on the disk: "queltan/old-contents" in the user's
// data folder (XDG_DATA_HOME, else ~/.local/share), made private (0700)
// where it is not there, each folder made flushed to the disk into the one
// above it. False, errno set and folder the one meant, when it cannot be
// made or is not a folder of the user's own that nobody else may enter.
bool KeptContentsFolder(std::string& folder);

// A copy of the old contents of a file written in place, on the disk in
// the kept folder with a record of the file it belongs to, from before the
// first byte of the file changes until the new contents are whole on the
// disk. While it stands, the run holds the folder (a shared lock) so that
// another start, which looks through it, leaves it alone. A copy neither
// removed nor kept stays, for the next start to tell of.
class KeptCopy {
public:
    KeptCopy() = default;
    KeptCopy(const KeptCopy&) = delete;
    KeptCopy& operator=(const KeptCopy&) = delete;

    // Copies the file open at from (size: how many bytes) and records it
    // as target's, the copy, its record and the folder flushed to the disk
    // in that order. False, errno set (Folder() the folder, for a failure
    // of its), with nothing left.
    bool Make(int from, const std::string& target, off_t& size);

    // The copy, open for reading.
    int Descriptor() const { return copy_.Get(); }
    // The kept folder (once Make tried it).
    const std::string& Folder() const { return where_; }

    // The copy and its record go: the file is whole.
    void Remove();
    // The copy stays, the user told now: where it is. Its record stays too
    // where the copy cannot be given the name the user is told (the next
    // start tells of it again).
    std::string Keep();

private:
    std::string where_;
    FileDescriptor folder_;
    FileDescriptor copy_;
    std::string name_;
};

// A save in place that did not finish (the program ended in its middle):
// the file it wrote, and where its old contents are kept.
struct UnfinishedSave {
    std::string file;
    std::string kept;
};

// The saves in place that the programs of the user ended in the middle
// of, since last asked: their copies stay where they are (a "~" less at
// the end of their names, or a number after that where the name is taken),
// told once; a copy that cannot be given such a name keeps its record and
// is told at each start until it can. What a save left before it had a
// whole copy goes, the file untouched; a copy whose record cannot be read
// to its end (a short file of the user's) stays, told of by none. Nothing
// while another run of the user's is saving in place.
std::vector<UnfinishedSave> TakeUnfinishedSaves();

// The words that tell the user of saves: one line each, naming the file
// and where its old contents are, in double quotes (a line feed in a name
// shown as "<LF>"); "" for none.
std::string UnfinishedSavesText(const std::vector<UnfinishedSave>& saves);
