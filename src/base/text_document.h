// The text of a text window: the bytes of a file, read from the file as
// they are shown, with the edits made since it was loaded. A listing of
// hundreds of megabytes costs memory for an index of its lines (one entry
// per 64 lines or 64 KB) and for the edits, not for its text.
//
// The text is bytes. A well-formed UTF-8 sequence shows as its character
// (file names are UTF-8); any other byte shows as the character of its own
// number, one character each. Typed text goes in as UTF-8, and every byte
// not edited is written back as it was read.
//
// A line ends at LF; a CR right before the LF belongs to the line end.
#pragma once

#include "platform/file_identity.h"

#include <wx/string.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

// The length in bytes (1 to 4) of the character that starts at p, of the n
// bytes there, and its code point in code.
std::size_t DecodeTextCharacter(const char* p, std::size_t n, char32_t* code);

// The characters of text bytes, as the text window shows and prints them.
wxString TextFromBytes(const char* p, std::size_t n);
inline wxString TextFromBytes(const std::string& bytes) { return TextFromBytes(bytes.data(), bytes.size()); }

// The bytes of text typed or pasted: UTF-8.
std::string BytesOfTypedText(const wxString& text);

// A stretch of a document's text as it was when taken, for the clipboard:
// the bytes of the file are read again when they are asked for, from the
// file the document had open (which stays open while the stretch is kept),
// and the typed bytes are kept. Later edits, loads and saves of the
// document leave it as it was; a file written anew in place since it was
// loaded gives nothing (ReadProblem says so).
class TextExtract {
public:
    using Offset = std::uint64_t;

    // In bytes of the text.
    Offset Size() const { return size_; }
    // The text as UTF-8, as other programs take text: a UTF-8 sequence as
    // it is, any other byte as the character of its number (as
    // TextFromBytes shows them). Its size in bytes, and the size bytes put
    // at out. Both read the file; false when it no longer gives every byte,
    // or gives others than it gave for the size (ReadProblem says why; out
    // is then not the text).
    bool Utf8Size(Offset* size) const;
    bool CopyUtf8To(char* out, Offset size) const;
    const std::string& ReadProblem() const { return read_problem_; }

    // The same UTF-8 text, read from the file a piece at a time: what a
    // program taking it in pieces is given, with no copy of the whole.
    class Utf8Pieces;

private:
    friend class TextDocument;
    struct File;
    class Utf8Writer;
    // Calls visit(bytes, n) on the bytes in order, a piece at a time.
    template <class Visit>
    bool Read(Visit visit) const;
    struct Part {
        bool added;    // from typed, else from the file
        Offset start;  // in typed, or in the file
        Offset length;
    };
    std::shared_ptr<const File> file_;
    std::string typed_;
    std::vector<Part> parts_;
    Offset size_ = 0;
    mutable std::string read_problem_;
};

class TextExtract::Utf8Pieces {
public:
    explicit Utf8Pieces(std::shared_ptr<const TextExtract> extract);
    ~Utf8Pieces();
    Utf8Pieces(const Utf8Pieces&) = delete;
    Utf8Pieces& operator=(const Utf8Pieces&) = delete;
    // Appends the next whole characters, about max bytes of them (at
    // least one character), to out; true with nothing appended at the
    // end. False when the file no longer gives every byte (ReadProblem
    // says why).
    bool Next(std::size_t max, std::string* out);
    const std::string& ReadProblem() const { return read_problem_; }

private:
    std::shared_ptr<const TextExtract> extract_;
    std::unique_ptr<Utf8Writer> writer_;
    std::size_t part_ = 0;
    Offset at_ = 0; // in the part
    bool finished_ = false;
    std::vector<char> step_;               // a block of the file, checked
    Offset step_block_ = ~Offset(0);       // its number
    std::string read_problem_;
};

// What the file at path is when it is no regular file ("a named pipe", "a
// folder", "a device", "a socket"); null for a regular file or none.
const char* NonTextFileKind(const std::string& path);

class TextDocument {
public:
    using Offset = std::uint64_t;

    TextDocument();
    ~TextDocument();
    TextDocument(const TextDocument&) = delete;
    TextDocument& operator=(const TextDocument&) = delete;

    // The text becomes the bytes of the file at path, read as they are
    // needed: the file stays open until another text is taken (a file
    // replaced meanwhile under its name is still read as it was, and so is
    // one renamed or given another mode or another name; one written anew
    // in place gives other bytes, which may be shown but are never written
    // nor copied as the text's: its size or its time of writing tells, or
    // else the digest of each block, taken at the first reading and
    // compared whenever the block is read again). False, with errno set, when
    // the file cannot be read, and with errno 0 when it is no regular file
    // (a named pipe, a device, a folder: none is opened as text): the text
    // is then empty.
    bool Load(const std::string& path);
    // Whether path now names another file than the one the text is read
    // from (one put in its place), or that one written since, whatever its
    // size: its size or its time of writing differ, or its change time and
    // its bytes (read from the file the text is read from and compared
    // with the digest of those first read). A mode, a name or a hard link
    // given or taken is no write. False when nothing is at path, or the
    // text is not read from a file.
    bool OtherFileAt(const std::string& path) const;
    // The text becomes bytes, held in memory.
    void SetText(const std::string& bytes);
    // Drops the edits: the text is again the file's, or the bytes set.
    void Revert();
    // Whether an edit was made since the text was taken.
    bool Edited() const { return edited_; }
    // Whether the text is read from a file.
    bool FromFile() const { return fd_ >= 0; }

    Offset Size() const { return piece_start_.back(); }
    // Lines: one more than the line ends.
    std::size_t LineCount() const { return static_cast<std::size_t>(piece_lines_.back()) + 1; }
    // The first byte of a line (lines past the last: the last line).
    Offset LineStart(std::size_t line) const;
    // The end of a line's text: its LF, or the CR before it.
    Offset LineEnd(std::size_t line) const;
    // The line that holds the byte at (the end of the text: the last line).
    std::size_t LineOf(Offset at) const;
    // The bytes from, to (clamped to the text).
    std::string Bytes(Offset from, Offset to) const;
    // Bytes of the longest line seen: that of the file, or longer after
    // edits (deletions do not shorten it).
    Offset LongestLine() const { return longest_line_; }

    // The next and the previous character boundary: a character is a
    // UTF-8 sequence, a CR LF pair, or any other single byte.
    Offset NextCharacter(Offset at) const;
    Offset PreviousCharacter(Offset at) const;

    void Insert(Offset at, const std::string& bytes);
    // Inserts the text of extract at, as the UTF-8 its characters are (as
    // Insert would insert the text that the extract gives to other
    // programs), reading it a piece at a time: the stretches of the file
    // this document reads that are UTF-8 already are taken from the file as
    // they stand (no copy), anything else goes in as typed bytes. The bytes
    // inserted in inserted. False, with nothing inserted, when the file no
    // longer gives every byte (ReadProblem says why).
    bool InsertExtract(Offset at, const TextExtract& extract, Offset* inserted);
    void Erase(Offset from, Offset to);

    // Characters as the toolkit's text fields count them (a UTF-8 sequence
    // or any other byte is one, CR and LF are one each): the offset of the
    // character numbered n (the end past the last), and the number of the
    // character at an offset. Both read the text from its start.
    Offset OffsetOfCharacter(std::uint64_t n) const;
    std::uint64_t CharacterAt(Offset at) const;

    // Writes the whole text to out; false when a read or a write fails,
    // or when bytes of the file are needed that were read once it was
    // written anew (the text shown is not what it gives now). After a read
    // that failed, ReadProblem says why, naming the file; after a write
    // that failed, it is empty and errno says why.
    bool WriteTo(std::FILE* out) const;
    // The bytes from, to as they are now, kept for later (clamped to the
    // text); false when the file shown no longer holds them all, or was
    // written anew since it was loaded (ReadProblem says why).
    bool Extract(Offset from, Offset to, TextExtract* extract) const;
    // Why the last WriteTo or Extract could not read the file, naming it:
    // "Cannot read the file x.qnd (Input/output error)", "... (it was written
    // anew since the window read it)"; empty when it could.
    const std::string& ReadProblem() const { return read_problem_; }

    // The memory the document holds beyond its own object, in bytes (its
    // line index, edits and read cache).
    std::size_t HeldBytes() const;

private:
    struct Piece {
        bool added;       // from the added bytes, else from the file
        Offset start;     // in its source
        Offset length;
        Offset line_ends; // LFs inside
    };
    // Where the LFs of a source are: checkpoints (offsets, and the LFs
    // before each), at most kCheckpointLines lines and kCheckpointBytes
    // bytes apart.
    struct SourceIndex {
        std::vector<Offset> offsets{0};
        std::vector<Offset> counts{0};
        Offset line_ends = 0;
    };
    struct CacheBlock {
        Offset index = ~Offset(0);
        std::vector<char> data;
        std::size_t length = 0;
        unsigned stamp = 0;
        // Read once the file's size or time of writing had changed, or
        // other bytes than the first reading read there.
        bool changed = false;
    };

    void CloseFile();
    bool ScanFile();
    void SetSinglePiece();
    const CacheBlock& FileBlock(Offset index) const;
    // Whether every block of the file that the text takes is held as read
    // before the file changed.
    bool FileBytesHeld() const;
    // Calls visit(bytes, n, offset) on the bytes of a source in [from, to),
    // piece by piece, until it returns false. Bytes a file no longer has
    // (cut short under the window) are not visited.
    template <class Visit>
    void VisitSource(bool added, Offset from, Offset to, Visit visit) const;
    Offset SourceSize(bool added) const;
    // LFs of a source before at.
    Offset LineEndsBefore(bool added, Offset at) const;
    // The first byte after the k-th LF (k >= 1) of a source.
    Offset AfterLineEnd(bool added, Offset k) const;
    void AppendAdded(const std::string& bytes);
    void TruncateAdded(Offset size);

    Offset LineEndsIn(const Piece& p, Offset from, Offset to) const;
    // The piece holding at (the number of pieces at the end of the text).
    std::size_t PieceAt(Offset at) const;
    // Splits the pieces so that one starts at at; its index.
    std::size_t SplitAt(Offset at);
    void Reindex();
    unsigned char ByteAt(Offset at) const;
    void NoteLineLength(std::size_t line);

    // The problem of a file read, naming the file: error is the errno of a
    // read that failed, 0 when the file ended before its bytes.
    std::string FileReadProblem(int error) const;

    int fd_ = -1;
    std::string path_; // of the file read
    Offset file_size_ = 0;
    FileIdentity loaded_; // the file as it was read, with the digest of its bytes
    // The digest of each block of the file as the first reading read it.
    std::shared_ptr<const std::vector<std::uint64_t>> digests_;
    SourceIndex file_index_;
    mutable std::vector<CacheBlock> cache_;
    mutable unsigned clock_ = 0;
    mutable bool read_failed_ = false;
    mutable int read_error_ = 0; // errno of the read that failed
    mutable bool read_changed_ = false; // a block read once the file changed was used
    mutable std::string read_problem_;

    std::string added_;
    SourceIndex added_index_;
    std::size_t base_added_ = 0; // bytes of added_ that SetText put there
    std::vector<Piece> pieces_;
    std::vector<Offset> piece_start_{0}; // document offset of each piece, then the size
    std::vector<Offset> piece_lines_{0}; // LFs before each piece, then their total
    Offset base_longest_ = 0;
    Offset longest_line_ = 0;
    bool edited_ = false;
};
