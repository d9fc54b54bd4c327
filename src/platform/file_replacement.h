// The one way a file of the user's is written anew, whole or not at all:
// the new contents go to a file of their own, which takes the old one's
// place only when it is whole and on the disk; where such a file could not
// be all the old one is, they are written into the old file itself, its old
// contents kept until the new ones are whole on the disk.
#pragma once

#include "platform/file_identity.h"
#include "platform/file_steps.h"
#include "platform/run_folder.h"

#include <cstdio>
#include <string>

// Replaces the file at path. A symbolic link is followed to the file it
// ends at, which is the one replaced (the link stays), where the kernel
// would follow it for an open as it stands by default: a link in a folder
// with the sticky bit that everybody may write (/tmp) is followed only
// when it is the user's own or the folder owner's; another user's is
// refused, the file it ends at untouched (Error() EACCES, Failure() names
// the link). The path is walked as the kernel walks it to open it for
// writing: a name before the last that is not a folder is refused
// (ENOTDIR), as is one that is not there (ENOENT), and a last name that is
// a folder, or "." or "..", or has a slash after it, names a folder
// (EISDIR); ".." at the root stays there. A file
// the user may not write is refused before anything is written: Ready() is
// false and Error() the system's reason.
//
// Otherwise the temporary file is made new in the folder of that file,
// under a name no other file has (the target's name with six letters or
// digits drawn at random: "water.qnr.k3Zq9A~"; a file or link that stands
// at any other name is never written, followed or emptied). One that
// replaces a file is private to the user (0600) until, before anything is
// written to it, it is given the old file's extended attributes, owner,
// group, access list and mode (GiveAccess); a new file's is made as
// open(path, O_CREAT, 0666) makes a file there (the umask applied, or the
// folder's default access list where it has one), and keeps that. Place()
// renames it over the old file. While it stands it is recorded in the
// run's folder (RunFileRecord): a run killed in the middle leaves it to
// the next start, which removes it.
//
// A file is kept and written in place, as the kernel lets the user write
// it, where the temporary file beside it cannot be given all of the old
// one's owner, group, mode, access list and attributes (another member of
// the file's group saves it), where the file has other names (hard links),
// and where its folder takes no new file: the temporary file is made in
// the run's private folder (RunFolder()), private to the user. Place()
// holds a lock on the file (flock) until it is done, so that two saves in
// place of one file take turns; refuses a file that another has taken the
// name of since (it writes nothing then); keeps a copy of its old contents
// on the disk in a folder of the user's own that outlives the program
// (KeptCopy, kept_copies.h: a crash, a lost power or a logout in the middle
// leaves them there, and the next start tells of them), so that a folder
// that cannot take them refuses the save before anything of the file
// changes, its times too; looks at the name again (a file renamed over it
// meanwhile is refused, nothing written); reserves room for the new
// contents in the file; writes them over the old ones, cuts the file to
// their length and flushes it to the disk; and only then, the file still
// at the name, removes the copy. Where a step fails, or another file was
// put at the name while the new contents were written, it writes the old
// contents back and gives back the room it reserved. Such a file keeps its
// owner, group, mode, access list, attributes and other names; the kernel
// takes the set-id bits from a file another user writes.
//
// A replacement that is not placed removes its temporary file, so a failed
// write leaves the old file whole and nothing beside it; what a crash
// leaves grants no more than the old file.
class FileReplacement {
public:
    explicit FileReplacement(const std::string& path);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // False when the file is refused or no temporary file could be made.
    bool Ready() const { return fd_.IsOpen() || stream_; }
    // The errno value of the last failure; 0 when none is known.
    int Error() const { return error_; }
    // text followed by why the replacement failed, in parentheses: the
    // system's reason; where a file that is not there yet cannot be made in
    // its folder, the folder that refused it ("File open failed: /d/a.qnr
    // (a new file cannot be made in the folder /d: Permission denied)");
    // where the folder refused the temporary file the old file's place, the
    // folder again ("(the folder /tmp does not let the file be replaced:
    // Operation not permitted)"), or the file's own attribute where that is
    // what refuses it ("the file /d/a.qnr may only be appended to: ..."); a
    // full folder the new or the old contents were written to, that folder;
    // a file written in place that another took the name of since, that,
    // and whether its old contents were written back into it;
    // for a link not followed, the link and why; where the old contents
    // could not be written back into a file written in place, that too and
    // where they are kept. text alone when no reason is known.
    std::string Failure(const std::string& text) const;
    // The words in those parentheses; empty when no reason is known.
    std::string Reason() const;
    // text followed by why the writer's own write of the new contents (to
    // Stream() or NewDescriptor()) failed with error, its errno, as
    // Failure() tells it when Place() finds it: where the new contents wait
    // in the run's folder (a file written in place), a full disk is that
    // folder's, named ("(the folder /run/user/1000/queltan-1234 is full: No
    // space left on device)"). Told the same once the replacement is given
    // up; text alone for error 0.
    std::string WriteFailure(const std::string& text, int error) const;
    // The file that is replaced (path with its links followed); the folder
    // that stands there when that refused it.
    const std::string& Target() const { return target_; }
    // The temporary file's name, beside the target or in the run's folder
    // (empty when not Ready(), and once placed or given up).
    const std::string& TemporaryPath() const { return temporary_; }
    // A descriptor of the temporary file of the writer's own (read and
    // written), for a writer that writes it itself, never through its name,
    // which another could have put another file at; the writer closes it
    // before Place(). -1 when not Ready(), or, Error() set, when none can
    // be had.
    int NewDescriptor();

    // The temporary file as a stream ("wb"), which Place() closes. Null when
    // not Ready().
    std::FILE* Stream();

    // Flushes the contents to the disk and renames the file over the
    // target, or writes them into the target in place. False, with Error()
    // set, the temporary file removed and the old file whole, when any step
    // fails (a write to the stream that failed too).
    bool Place();
    // Drops the new contents: the old file stays as it was.
    void Abandon();
    // The file Place() put in the target's place, as it stood there then.
    const FileIdentity& Placed() const { return placed_; }

private:
    bool Fail(int error);
    // Why the writing of the new contents failed with error.
    std::string WriteReason(int error) const;
    // Takes the road that writes the file in place.
    void KeepInPlace();
    bool WriteInPlace();
    // Whether the file open to be written in place still stands at the name.
    bool StillAtTheName() const;
    // Keeps error, and the reason for it where the system's words alone do
    // not say what refused the write: a full folder (folder, where the
    // write went), an attribute of the file.
    void NoteWhy(int error, const std::string& folder);

    std::string target_;
    std::string temporary_;
    FileDescriptor fd_;
    // The temporary file beside the target, recorded in the run's folder
    // while it stands.
    RunFileRecord beside_;
    std::FILE* stream_ = nullptr;
    int error_ = 0;
    // The folder refused the temporary file (or, placing_, its rename).
    bool folder_refused_ = false;
    bool placing_ = false;
    // The link not followed.
    std::string refused_link_;
    // The target, open to be written in place; none on the road that renames.
    FileDescriptor in_place_;
    // The file open there, as it was when opened: Place() writes only into
    // the file that still stands at the name.
    dev_t in_place_device_ = 0;
    ino_t in_place_inode_ = 0;
    // Why the replacement failed, where the system's reason alone does not
    // tell it.
    std::string reason_;
    // The folder the new contents wait in where it is not the target's (the
    // run's, for a file written in place); kept once given up.
    std::string waiting_folder_;
    FileIdentity placed_;
};

// Gives the new file open at fd, which the user made private (0600), the
// owner, group and mode (set-id bits too) of a file it stands in for, as
// far as the user may: the owner where the user may give it away, the
// group where the user is one of it. Where either stays the user's, the
// mode narrows so that nobody but the user may do more with the file than
// with the one it stands in for. Any list of access beyond the mode that
// the new file has (one its folder gave it by default) goes. False, errno
// set, when the mode cannot be set.
// The file gets the access list beyond the mode of the file it stands in
// for (access_list: as ReadAccessList reads it; empty: none), given before
// the mode, whose group bits are the list's mask. Where the list cannot be
// given (the owner or the group stays the user's, or the file system
// refuses it), the file is left with no list and only its owner's bits:
// the mode alone would let in whom the list shuts out.
bool GiveAccess(int fd, unsigned owner, unsigned group, unsigned mode, const std::string& access_list);

// The access list beyond the mode of the file at path (a link is not
// followed), as the kernel keeps it ("system.posix_acl_access"); empty
// when it has none or its file system keeps none. False, errno set, when
// it cannot be read.
bool ReadAccessList(const std::string& path, std::string& list);

// The mode that grants nobody more than the file open at fd does with its
// access list beyond the mode (as its folder's default list gave it to a
// new file): the file's mode where it has none; with one, group bits of
// what the list gives the owning group, not the list's mask, which the
// mode's group bits are, and each class no more than the users and groups
// the list names, who without it are of that class. False, errno set, when
// the file cannot be looked at.
bool ModeWithinAccessList(int fd, unsigned& mode);

// Why the kernel refuses a change to the file at path, by its attribute
// flags (FS_IOC_GETFLAGS): the words for an append-only or
// immutable file; empty for neither.
std::string AttributeRefusal(const std::string& path, unsigned flags);
