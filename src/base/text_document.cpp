#include "base/text_document.h"

#include "platform/system_reason.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Offset = TextDocument::Offset;

// A checkpoint every so many lines or bytes: a question about lines reads
// at most this far from one.
constexpr Offset kCheckpointLines = 64;
constexpr Offset kCheckpointBytes = 64 * 1024;
// The file is read in blocks of this size, a few of them kept; the bytes
// of each are judged by its digest.
constexpr std::size_t kBlockSize = kDigestBlockSize;
constexpr std::size_t kCacheBlocks = 4;
// The first reading of a file goes in steps of this size, whole blocks.
constexpr std::size_t kScanStep = 1 << 20;
static_assert(kScanStep % kBlockSize == 0, "a step ends where a block ends");

static_assert(sizeof(wchar_t) == 4, "wide characters hold any code point");

// A read of path that failed with error, or found the file ended (error 0).
std::string ReadProblemText(const std::string& path, int error)
{
    if (error == 0)
        return "Cannot read the file " + path + " (it is shorter than when it was opened)";
    return WithSystemReason("Cannot read the file " + path, error);
}

// Whether the file open as fd tells by its size or its time of writing
// that it was written since it was seen. A program that saves a file in
// place (truncates and rewrites it, as GIO, Vim and Emacs save) keeps the
// file and changes its bytes: those read from it then are not those read
// before. Its names and its mode are not its bytes: a rename, a hard link
// and a chmod change its change time alone, which therefore counts for
// nothing here. Where the times cannot tell (the same size, the time of
// writing put back as touch -r and rsync -t put it back), the bytes do:
// each block read again is checked against the digest the first reading
// took of it (AsFirstRead).
bool TimesTellWritten(int fd, const FileIdentity& seen)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return true;
    const auto same = [](const struct timespec& a, const struct timespec& b) {
        return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    };
    return st.st_size != seen.size || !same(st.st_mtim, seen.modified);
}

// Whether the n bytes at p, read as the block numbered index of a file
// that the first reading found size bytes long, are those it read there.
bool AsFirstRead(const std::vector<std::uint64_t>& digests, Offset size, Offset index, const char* p, std::size_t n)
{
    if (index >= digests.size())
        return false;
    const std::size_t expected = static_cast<std::size_t>(std::min<Offset>(kBlockSize, size - index * kBlockSize));
    return n >= expected && BlockDigest(p, expected) == digests[index];
}

// Why bytes of path, open as fd and changed since seen, are not given: it
// is shorter than it was, or it was written anew.
std::string ChangedFileProblem(int fd, const std::string& path, const FileIdentity& seen)
{
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size < seen.size)
        return ReadProblemText(path, 0);
    return "Cannot read the file " + path + " (it was written anew since the window read it)";
}

} // namespace

std::size_t DecodeTextCharacter(const char* p, std::size_t n, char32_t* code)
{
    const auto lead = static_cast<unsigned char>(p[0]);
    *code = lead;
    std::size_t length = 0;
    char32_t value = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
    } else {
        return 1;
    }
    if (n < length)
        return 1;
    for (std::size_t i = 1; i < length; ++i) {
        const auto c = static_cast<unsigned char>(p[i]);
        if ((c & 0xC0) != 0x80)
            return 1;
        value = (value << 6) | (c & 0x3F);
    }
    // Overlong forms, surrogates and values beyond Unicode are no UTF-8.
    if ((length == 3 && value < 0x800) || (length == 4 && (value < 0x10000 || value > 0x10FFFF)) ||
        (value >= 0xD800 && value <= 0xDFFF))
        return 1;
    *code = value;
    return length;
}

wxString TextFromBytes(const char* p, std::size_t n)
{
    std::wstring text;
    text.reserve(n);
    for (std::size_t i = 0; i < n;) {
        char32_t code = 0;
        i += DecodeTextCharacter(p + i, n - i, &code);
        text.push_back(static_cast<wchar_t>(code));
    }
    return wxString(text);
}

std::string BytesOfTypedText(const wxString& text) { return text.utf8_string(); }

// ---- the text taken for the clipboard ----

// Writes the UTF-8 of text bytes given a piece at a time to out (or only
// counts it, without out). A sequence cut by the end of a piece waits for
// the next piece.
class TextExtract::Utf8Writer {
public:
    // Writes at most capacity bytes to out.
    Utf8Writer(char* out, Offset capacity) : out_(out), capacity_(capacity) {}
    // Appends to the string of the call to Add or Finish.
    void AppendTo(std::string* sink) { sink_ = sink; }
    Offset Size() const { return size_; }
    // The bytes that were no UTF-8, written as the characters of their
    // numbers.
    Offset Converted() const { return converted_; }

    void Add(const char* p, std::size_t n)
    {
        // The bytes held from the last piece, completed from this one.
        while (held_n_ > 0 && n > 0) {
            char joined[4];
            const std::size_t from_p = std::min(n, sizeof joined - held_n_);
            std::memcpy(joined, held_, held_n_);
            std::memcpy(joined + held_n_, p, from_p);
            const std::size_t joined_n = held_n_ + from_p;
            if (Incomplete(joined, joined_n)) {
                std::memcpy(held_, joined, joined_n);
                held_n_ = joined_n;
                return;
            }
            char32_t code = 0;
            const std::size_t length = DecodeTextCharacter(joined, joined_n, &code);
            if (length > held_n_) {
                Put(joined, length, code);
                p += length - held_n_;
                n -= length - held_n_;
                held_n_ = 0;
            } else {
                Put(joined, 1, code);
                std::memmove(held_, held_ + 1, --held_n_);
            }
        }
        for (std::size_t i = 0; i < n;) {
            if (static_cast<unsigned char>(p[i]) < 0x80) {
                std::size_t j = i + 1;
                while (j < n && static_cast<unsigned char>(p[j]) < 0x80)
                    ++j;
                Copy(p + i, j - i);
                i = j;
                continue;
            }
            if (Incomplete(p + i, n - i)) {
                std::memcpy(held_, p + i, n - i);
                held_n_ = n - i;
                return;
            }
            char32_t code = 0;
            const std::size_t length = DecodeTextCharacter(p + i, n - i, &code);
            Put(p + i, length, code);
            i += length;
        }
    }

    // The end of the text: bytes held are characters of their own.
    void Finish()
    {
        for (std::size_t i = 0; i < held_n_; ++i)
            Put(held_ + i, 1, static_cast<unsigned char>(held_[i]));
        held_n_ = 0;
    }

private:
    // The start of a UTF-8 sequence that the bytes to come may complete.
    static bool Incomplete(const char* p, std::size_t n)
    {
        const auto lead = static_cast<unsigned char>(p[0]);
        const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                                   : lead >= 0xE0 && lead <= 0xEF ? 3
                                   : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                                  : 1;
        if (n >= length)
            return false;
        for (std::size_t i = 1; i < n; ++i)
            if ((static_cast<unsigned char>(p[i]) & 0xC0) != 0x80)
                return false;
        return true;
    }

    void Copy(const char* p, std::size_t n)
    {
        if (sink_)
            sink_->append(p, n);
        else if (out_ && size_ + n <= capacity_)
            std::memcpy(out_ + size_, p, n);
        size_ += n;
    }

    // A character of length bytes at p: a sequence as it is, a byte of its
    // own as the character of its number.
    void Put(const char* p, std::size_t length, char32_t code)
    {
        if (length > 1 || code < 0x80) {
            Copy(p, length);
            return;
        }
        const char two[2] = {static_cast<char>(0xC0 | (code >> 6)), static_cast<char>(0x80 | (code & 0x3F))};
        Copy(two, 2);
        ++converted_;
    }

    char* out_;
    Offset capacity_;
    std::string* sink_ = nullptr;
    Offset size_ = 0;
    Offset converted_ = 0;
    char held_[4] = {};
    std::size_t held_n_ = 0;
};

struct TextExtract::File {
    int fd = -1;
    std::string path;
    // The file as the document read it, and the digests of its blocks:
    // bytes that differ from them are not those taken.
    FileIdentity seen;
    Offset size = 0;
    std::shared_ptr<const std::vector<std::uint64_t>> digests;
    // Puts count blocks from the block numbered first (fewer at the end of
    // the file) into out, each checked against its digest; false when the
    // file no longer gives them as the document read them (problem says
    // why).
    bool ReadBlocks(Offset first, Offset count, std::vector<char>* out, std::string* problem) const
    {
        const Offset from = first * kBlockSize;
        out->resize(static_cast<std::size_t>(std::min(size, (first + count) * kBlockSize) - from));
        if (TimesTellWritten(fd, seen)) {
            *problem = ChangedFileProblem(fd, path, seen);
            return false;
        }
        int error = 0;
        const std::size_t got = ReadFileAt(fd, out->data(), out->size(), static_cast<off_t>(from), &error);
        if (error != 0 || got < out->size()) {
            *problem = ReadProblemText(path, error);
            return false;
        }
        bool same = !TimesTellWritten(fd, seen);
        for (std::size_t at = 0; same && at < got; at += kBlockSize)
            same = AsFirstRead(*digests, size, first + at / kBlockSize, out->data() + at,
                               std::min(kBlockSize, got - at));
        if (!same)
            *problem = ChangedFileProblem(fd, path, seen);
        return same;
    }
    ~File()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

template <class Visit>
bool TextExtract::Read(Visit visit) const
{
    read_problem_.clear();
    std::vector<char> step;
    for (const Part& part : parts_) {
        if (part.added) {
            visit(typed_.data() + part.start, static_cast<std::size_t>(part.length));
            continue;
        }
        // Whole blocks, a step at a time, of which the part takes its bytes.
        const Offset end = part.start + part.length;
        for (Offset block = part.start / kBlockSize; block * kBlockSize < end; block += kScanStep / kBlockSize) {
            if (!file_->ReadBlocks(block, kScanStep / kBlockSize, &step, &read_problem_))
                return false;
            const Offset from = std::max(part.start, block * kBlockSize);
            const Offset to = std::min(end, block * kBlockSize + step.size());
            visit(step.data() + (from - block * kBlockSize), static_cast<std::size_t>(to - from));
        }
    }
    return true;
}

bool TextExtract::Utf8Size(Offset* size) const
{
    Utf8Writer writer(nullptr, 0);
    if (!Read([&](const char* p, std::size_t n) { writer.Add(p, n); }))
        return false;
    writer.Finish();
    *size = writer.Size();
    return true;
}

bool TextExtract::CopyUtf8To(char* out, Offset size) const
{
    Utf8Writer writer(out, size);
    if (!Read([&](const char* p, std::size_t n) { writer.Add(p, n); }))
        return false;
    writer.Finish();
    if (writer.Size() != size) {
        read_problem_ = "Cannot read the file " + (file_ ? file_->path : std::string()) +
                        " (it changed while it was read)";
        return false;
    }
    return true;
}

TextExtract::Utf8Pieces::Utf8Pieces(std::shared_ptr<const TextExtract> extract)
    : extract_(std::move(extract)), writer_(std::make_unique<Utf8Writer>(nullptr, 0))
{
}

TextExtract::Utf8Pieces::~Utf8Pieces() = default;

bool TextExtract::Utf8Pieces::Next(std::size_t max, std::string* out)
{
    const std::size_t start = out->size();
    const std::size_t enough = std::max<std::size_t>(max / 2, 1);
    writer_->AppendTo(out);
    // A source byte gives at most two bytes of UTF-8.
    while (!finished_ && out->size() - start < enough) {
        if (part_ == extract_->parts_.size()) {
            writer_->Finish();
            finished_ = true;
            break;
        }
        const Part& part = extract_->parts_[part_];
        if (at_ == part.length) {
            ++part_;
            at_ = 0;
            continue;
        }
        const std::size_t n = static_cast<std::size_t>(
            std::min<Offset>(part.length - at_, std::max<std::size_t>((max - (out->size() - start)) / 2, 1)));
        if (part.added)
            writer_->Add(extract_->typed_.data() + part.start + at_, n);
        else {
            // From the block that holds them, read whole and checked; read
            // again once the file tells it was written (which it refuses).
            const TextExtract::File& file = *extract_->file_;
            const Offset at = part.start + at_;
            const Offset block = at / kBlockSize;
            if (block != step_block_ || TimesTellWritten(file.fd, file.seen)) {
                step_block_ = ~Offset(0);
                if (!file.ReadBlocks(block, 1, &step_, &read_problem_)) {
                    writer_->AppendTo(nullptr);
                    return false;
                }
                step_block_ = block;
            }
            const std::size_t in_block = static_cast<std::size_t>(at - block * kBlockSize);
            const std::size_t take = std::min(n, step_.size() - in_block);
            writer_->Add(step_.data() + in_block, take);
            at_ += take;
        }
        if (part.added)
            at_ += n;
    }
    writer_->AppendTo(nullptr);
    return true;
}

namespace {

// LFs among n bytes.
Offset CountLineEnds(const char* p, std::size_t n) { return static_cast<Offset>(std::count(p, p + n, '\n')); }

// Adds the LFs of n bytes that lie at base in their source to its
// checkpoints (offsets, counts) and its count of LFs. longest (if given)
// grows to the longest line ended here, measured from *line_start, which
// moves past every LF.
void IndexBytes(const char* data, Offset base, std::size_t n, std::vector<Offset>& offsets,
                std::vector<Offset>& counts, Offset& line_ends, Offset* line_start, Offset* longest)
{
    const char* s = data;
    const char* const e = data + n;
    while (s < e) {
        const Offset due = offsets.back() + kCheckpointBytes;
        const char* limit = due < base + n ? data + (due - base) : e;
        const void* found = limit > s ? std::memchr(s, '\n', static_cast<std::size_t>(limit - s)) : nullptr;
        if (!found) {
            if (limit < e) {
                offsets.push_back(base + static_cast<Offset>(limit - data));
                counts.push_back(line_ends);
            }
            s = limit;
            continue;
        }
        const char* lf = static_cast<const char*>(found);
        ++line_ends;
        const Offset after = base + static_cast<Offset>(lf + 1 - data);
        if (line_start) {
            if (longest)
                *longest = std::max(*longest, after - 1 - *line_start);
            *line_start = after;
        }
        if (line_ends - counts.back() >= kCheckpointLines) {
            offsets.push_back(after);
            counts.push_back(line_ends);
        }
        s = lf + 1;
    }
}

} // namespace

TextDocument::TextDocument() { SetText(std::string()); }

TextDocument::~TextDocument() { CloseFile(); }

void TextDocument::CloseFile()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    path_.clear();
    file_size_ = 0;
    file_index_ = SourceIndex();
    cache_.clear();
    cache_.shrink_to_fit();
    digests_.reset();
    read_failed_ = false;
}

bool TextDocument::Load(const std::string& path)
{
    CloseFile();
    // Not blocking: a named pipe without a writer would hold the program
    // in the open; it is refused below, as every file but a regular one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int error = errno;
        const bool regular = fd < 0 || S_ISREG(st.st_mode);
        if (fd >= 0)
            ::close(fd);
        SetText(std::string());
        errno = regular ? error : 0;
        return false;
    }
    fd_ = fd;
    path_ = path;
    loaded_ = IdentityOf(st);
    if (!ScanFile()) {
        const int error = errno;
        SetText(std::string());
        errno = error;
        return false;
    }
    added_.clear();
    added_.shrink_to_fit();
    added_index_ = SourceIndex();
    base_added_ = 0;
    SetSinglePiece();
    return true;
}

const char* NonTextFileKind(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode))
        return nullptr;
    if (S_ISDIR(st.st_mode))
        return "a folder";
    if (S_ISFIFO(st.st_mode))
        return "a named pipe";
    if (S_ISSOCK(st.st_mode))
        return "a socket";
    return "a device";
}

bool TextDocument::OtherFileAt(const std::string& path) const
{
    // Judged on the file the text is read from: path names it still, and
    // its bytes are those read (whatever its mode and its names now).
    struct stat st {};
    if (fd_ < 0 || ::stat(path.c_str(), &st) != 0)
        return false;
    return st.st_dev != loaded_.device || st.st_ino != loaded_.inode || WrittenSince(fd_, loaded_);
}

bool TextDocument::ScanFile()
{
    std::vector<char> step(kScanStep);
    auto digests = std::make_shared<std::vector<std::uint64_t>>();
    Offset at = 0;
    Offset line_start = 0;
    Offset longest = 0;
    for (;;) {
        int error = 0;
        const std::size_t got = ReadFileAt(fd_, step.data(), step.size(), static_cast<off_t>(at), &error);
        if (error != 0) {
            errno = error;
            return false;
        }
        IndexBytes(step.data(), at, got, file_index_.offsets, file_index_.counts, file_index_.line_ends,
                   &line_start, &longest);
        // The digest of each block as it is read: read again, a block is
        // checked against it.
        for (std::size_t b = 0; b < got; b += kBlockSize)
            digests->push_back(BlockDigest(step.data() + b, std::min(kBlockSize, got - b)));
        at += static_cast<Offset>(got);
        if (got < step.size())
            break;
    }
    file_index_.offsets.shrink_to_fit();
    file_index_.counts.shrink_to_fit();
    digests->shrink_to_fit();
    file_size_ = at;
    base_longest_ = std::max(longest, at - line_start);
    loaded_.digest = FileDigest(*digests);
    loaded_.digest_known = true;
    digests_ = std::move(digests);
    return true;
}

void TextDocument::SetText(const std::string& bytes)
{
    CloseFile();
    added_ = bytes;
    base_added_ = bytes.size();
    added_index_ = SourceIndex();
    Offset line_start = 0;
    Offset longest = 0;
    IndexBytes(added_.data(), 0, added_.size(), added_index_.offsets, added_index_.counts, added_index_.line_ends,
               &line_start, &longest);
    base_longest_ = std::max(longest, static_cast<Offset>(added_.size()) - line_start);
    SetSinglePiece();
}

void TextDocument::Revert()
{
    TruncateAdded(base_added_);
    SetSinglePiece();
}

void TextDocument::SetSinglePiece()
{
    pieces_.clear();
    if (fd_ >= 0 && file_size_ > 0)
        pieces_.push_back({false, 0, file_size_, file_index_.line_ends});
    else if (fd_ < 0 && base_added_ > 0)
        pieces_.push_back({true, 0, base_added_, LineEndsBefore(true, base_added_)});
    longest_line_ = base_longest_;
    edited_ = false;
    Reindex();
}

void TextDocument::Reindex()
{
    piece_start_.assign(pieces_.size() + 1, 0);
    piece_lines_.assign(pieces_.size() + 1, 0);
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        piece_start_[i + 1] = piece_start_[i] + pieces_[i].length;
        piece_lines_[i + 1] = piece_lines_[i] + pieces_[i].line_ends;
    }
}

// ---- sources ----

const TextDocument::CacheBlock& TextDocument::FileBlock(Offset index) const
{
    if (cache_.empty())
        cache_.resize(kCacheBlocks);
    ++clock_;
    CacheBlock* oldest = &cache_[0];
    for (CacheBlock& block : cache_) {
        if (block.index == index) {
            block.stamp = clock_;
            read_changed_ = read_changed_ || block.changed;
            return block;
        }
        if (block.stamp < oldest->stamp)
            oldest = &block;
    }
    CacheBlock& block = *oldest;
    block.data.resize(kBlockSize);
    block.index = index;
    block.stamp = clock_;
    block.length = 0;
    // Read while the file is as it was when its text was taken, or else
    // not the bytes the window read before: checked before and after, and
    // by the digest the first reading took of the block.
    block.changed = TimesTellWritten(fd_, loaded_);
    int error = 0;
    block.length = ReadFileAt(fd_, block.data.data(), kBlockSize, static_cast<off_t>(index * kBlockSize), &error);
    if (error != 0) {
        read_failed_ = true;
        read_error_ = error;
        block.index = ~Offset(0); // read again next time
    }
    block.changed = block.changed || TimesTellWritten(fd_, loaded_) ||
                    (error == 0 && !AsFirstRead(*digests_, file_size_, index, block.data.data(), block.length));
    read_changed_ = read_changed_ || block.changed;
    return block;
}

template <class Visit>
void TextDocument::VisitSource(bool added, Offset from, Offset to, Visit visit) const
{
    if (added) {
        if (from < to)
            visit(added_.data() + from, static_cast<std::size_t>(to - from), from);
        return;
    }
    while (from < to) {
        const CacheBlock& block = FileBlock(from / kBlockSize);
        const std::size_t in_block = static_cast<std::size_t>(from % kBlockSize);
        const std::size_t take = static_cast<std::size_t>(std::min<Offset>(to - from, kBlockSize - in_block));
        if (block.length > in_block &&
            !visit(block.data.data() + in_block, std::min(take, block.length - in_block), from))
            return;
        from += take;
    }
}

Offset TextDocument::SourceSize(bool added) const { return added ? added_.size() : file_size_; }

Offset TextDocument::LineEndsBefore(bool added, Offset at) const
{
    const SourceIndex& index = added ? added_index_ : file_index_;
    at = std::min(at, SourceSize(added));
    const std::size_t i = static_cast<std::size_t>(
        std::upper_bound(index.offsets.begin(), index.offsets.end(), at) - index.offsets.begin() - 1);
    Offset count = index.counts[i];
    VisitSource(added, index.offsets[i], at, [&](const char* p, std::size_t n, Offset) {
        count += CountLineEnds(p, n);
        return true;
    });
    return count;
}

Offset TextDocument::AfterLineEnd(bool added, Offset k) const
{
    const SourceIndex& index = added ? added_index_ : file_index_;
    // The last checkpoint with fewer than k LFs before it: the k-th LF lies
    // after it, before the next.
    const std::size_t i = static_cast<std::size_t>(
        std::upper_bound(index.counts.begin(), index.counts.end(), k - 1) - index.counts.begin() - 1);
    Offset needed = k - index.counts[i];
    Offset after = SourceSize(added);
    VisitSource(added, index.offsets[i], SourceSize(added), [&](const char* p, std::size_t n, Offset at) {
        for (const char* q = p; q < p + n;) {
            const void* lf = std::memchr(q, '\n', static_cast<std::size_t>(p + n - q));
            if (!lf)
                return true;
            q = static_cast<const char*>(lf) + 1;
            if (--needed == 0) {
                after = at + static_cast<Offset>(q - p);
                return false;
            }
        }
        return true;
    });
    return after;
}

void TextDocument::AppendAdded(const std::string& bytes)
{
    const Offset base = added_.size();
    added_ += bytes;
    IndexBytes(added_.data() + base, base, bytes.size(), added_index_.offsets, added_index_.counts,
               added_index_.line_ends, nullptr, nullptr);
}

void TextDocument::TruncateAdded(Offset size)
{
    if (size >= added_.size())
        return;
    while (added_index_.offsets.size() > 1 && added_index_.offsets.back() > size) {
        added_index_.offsets.pop_back();
        added_index_.counts.pop_back();
    }
    added_.resize(static_cast<std::size_t>(size));
    added_index_.line_ends = LineEndsBefore(true, size);
}

// ---- pieces ----

Offset TextDocument::LineEndsIn(const Piece& p, Offset from, Offset to) const
{
    if (from == 0 && to == p.length)
        return p.line_ends;
    return LineEndsBefore(p.added, p.start + to) - LineEndsBefore(p.added, p.start + from);
}

std::size_t TextDocument::PieceAt(Offset at) const
{
    if (at >= Size())
        return pieces_.size();
    return static_cast<std::size_t>(std::upper_bound(piece_start_.begin(), piece_start_.end(), at) -
                                    piece_start_.begin() - 1);
}

std::size_t TextDocument::SplitAt(Offset at)
{
    const std::size_t i = PieceAt(at);
    if (i == pieces_.size() || piece_start_[i] == at)
        return i;
    const Offset d = at - piece_start_[i];
    Piece& p = pieces_[i];
    const Offset left_lines = LineEndsIn(p, 0, d);
    const Piece right{p.added, p.start + d, p.length - d, p.line_ends - left_lines};
    p.length = d;
    p.line_ends = left_lines;
    pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(i) + 1, right);
    Reindex();
    return i + 1;
}

// ---- questions ----

Offset TextDocument::LineStart(std::size_t line) const
{
    const Offset wanted = std::min<Offset>(line, piece_lines_.back());
    if (wanted == 0)
        return 0;
    // The piece that holds the wanted LF.
    const std::size_t i = static_cast<std::size_t>(
        std::lower_bound(piece_lines_.begin(), piece_lines_.end(), wanted) - piece_lines_.begin() - 1);
    const Piece& p = pieces_[i];
    const Offset k = wanted - piece_lines_[i];
    return piece_start_[i] + AfterLineEnd(p.added, LineEndsBefore(p.added, p.start) + k) - p.start;
}

Offset TextDocument::LineEnd(std::size_t line) const
{
    if (line + 1 >= LineCount())
        return Size();
    const Offset start = LineStart(line);
    Offset end = LineStart(line + 1) - 1;
    if (end > start && ByteAt(end - 1) == '\r')
        --end;
    return end;
}

std::size_t TextDocument::LineOf(Offset at) const
{
    const std::size_t i = PieceAt(at);
    if (i == pieces_.size())
        return static_cast<std::size_t>(piece_lines_.back());
    return static_cast<std::size_t>(piece_lines_[i] + LineEndsIn(pieces_[i], 0, at - piece_start_[i]));
}

std::string TextDocument::Bytes(Offset from, Offset to) const
{
    to = std::min(to, Size());
    if (from >= to)
        return std::string();
    // NULs stand for bytes a file no longer has.
    std::string out(static_cast<std::size_t>(to - from), '\0');
    for (std::size_t i = PieceAt(from); i < pieces_.size() && piece_start_[i] < to; ++i) {
        const Piece& p = pieces_[i];
        const Offset a = std::max(from, piece_start_[i]);
        const Offset b = std::min(to, piece_start_[i + 1]);
        const Offset shift = piece_start_[i] - p.start; // source offset to text offset
        VisitSource(p.added, a - shift, b - shift, [&](const char* bytes, std::size_t n, Offset at) {
            std::memcpy(&out[static_cast<std::size_t>(at + shift - from)], bytes, n);
            return true;
        });
    }
    return out;
}

unsigned char TextDocument::ByteAt(Offset at) const
{
    const std::string b = Bytes(at, at + 1);
    return b.empty() ? 0 : static_cast<unsigned char>(b[0]);
}

Offset TextDocument::NextCharacter(Offset at) const
{
    if (at >= Size())
        return Size();
    const std::string b = Bytes(at, at + 4);
    if (b[0] == '\r' && b.size() > 1 && b[1] == '\n')
        return at + 2;
    char32_t code = 0;
    return at + DecodeTextCharacter(b.data(), b.size(), &code);
}

Offset TextDocument::PreviousCharacter(Offset at) const
{
    at = std::min(at, Size());
    if (at == 0)
        return 0;
    const Offset from = at >= 4 ? at - 4 : 0;
    const std::string b = Bytes(from, at);
    const std::size_t n = b.size();
    if (b[n - 1] == '\n' && n >= 2 && b[n - 2] == '\r')
        return at - 2;
    // Every byte that is no continuation byte starts a character; from the
    // last of them, the character either reaches at or is one byte.
    for (std::size_t q = n; q-- > 0;) {
        if ((static_cast<unsigned char>(b[q]) & 0xC0) == 0x80)
            continue;
        char32_t code = 0;
        const std::size_t length = DecodeTextCharacter(b.data() + q, n - q, &code);
        return q + length == n ? from + q : at - 1;
    }
    return at - 1;
}

namespace {

// Counts the characters of the text in [0, to), in steps; stops early once
// done(at, count) says so. The offset reached.
template <class Done>
Offset WalkCharacters(const TextDocument& doc, Offset to, Done done, std::uint64_t& count)
{
    constexpr Offset kStep = 64 * 1024;
    Offset at = 0;
    count = 0;
    while (at < to) {
        // A few bytes more, so that no sequence is cut at the step's end.
        const std::string b = doc.Bytes(at, std::min(to, at + kStep) + 3);
        const std::size_t limit = static_cast<std::size_t>(std::min<Offset>(to - at, kStep));
        std::size_t i = 0;
        while (i < limit) {
            if (done(at + i, count))
                return at + i;
            char32_t code = 0;
            i += DecodeTextCharacter(b.data() + i, std::min(b.size(), static_cast<std::size_t>(to - at)) - i, &code);
            ++count;
        }
        at += i;
    }
    return std::min(at, to);
}

} // namespace

TextDocument::Offset TextDocument::OffsetOfCharacter(std::uint64_t n) const
{
    std::uint64_t count = 0;
    return WalkCharacters(*this, Size(), [n](Offset, std::uint64_t c) { return c >= n; }, count);
}

std::uint64_t TextDocument::CharacterAt(Offset at) const
{
    std::uint64_t count = 0;
    WalkCharacters(*this, std::min(at, Size()), [](Offset, std::uint64_t) { return false; }, count);
    return count;
}

// ---- edits ----

void TextDocument::Insert(Offset at, const std::string& bytes)
{
    if (bytes.empty())
        return;
    at = std::min(at, Size());
    const std::size_t first_line = LineOf(at);
    const Offset added_at = added_.size();
    AppendAdded(bytes);
    const Piece inserted{true, added_at, bytes.size(), CountLineEnds(bytes.data(), bytes.size())};
    // Typing goes on where it stopped: the piece of the last keys grows.
    const std::size_t before = at > 0 ? PieceAt(at - 1) : pieces_.size();
    if (before < pieces_.size() && pieces_[before].added && piece_start_[before + 1] == at &&
        pieces_[before].start + pieces_[before].length == added_at && added_at > base_added_) {
        pieces_[before].length += inserted.length;
        pieces_[before].line_ends += inserted.line_ends;
    } else {
        const std::size_t i = SplitAt(at);
        pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(i), inserted);
    }
    Reindex();
    edited_ = true;
    // The longest line: whole new lines inside the bytes, and the first and
    // last lines they touch.
    Offset run = 0;
    for (char c : bytes) {
        run = c == '\n' ? 0 : run + 1;
        longest_line_ = std::max(longest_line_, run);
    }
    NoteLineLength(first_line);
    NoteLineLength(first_line + static_cast<std::size_t>(inserted.line_ends));
}

bool TextDocument::InsertExtract(Offset at, const TextExtract& extract, Offset* inserted)
{
    *inserted = 0;
    read_problem_.clear();
    if (extract.Size() == 0)
        return true;
    at = std::min(at, Size());
    // The extract's file is the one this document reads when both name the
    // same file, of which the document has indexed the bytes the extract
    // takes.
    bool same_file = false;
    if (extract.file_ && fd_ >= 0) {
        struct stat mine {};
        struct stat theirs {};
        same_file = ::fstat(fd_, &mine) == 0 && ::fstat(extract.file_->fd, &theirs) == 0 &&
                    mine.st_dev == theirs.st_dev && mine.st_ino == theirs.st_ino;
        for (const TextExtract::Part& part : extract.parts_)
            same_file = same_file && (part.added || part.start + part.length <= file_size_);
    }
    // A first reading: whether the text is UTF-8 as it stands (it then
    // goes in as it is), its UTF-8 size otherwise, and its longest line.
    Offset line = 0;
    Offset longest = 0;
    TextExtract::Utf8Writer count(nullptr, 0);
    const bool read = extract.Read([&](const char* p, std::size_t n) {
        count.Add(p, n);
        for (const char* q = p; q < p + n;) {
            const void* lf = std::memchr(q, '\n', static_cast<std::size_t>(p + n - q));
            const char* stop = lf ? static_cast<const char*>(lf) : p + n;
            line += static_cast<Offset>(stop - q);
            longest = std::max(longest, line);
            if (lf)
                line = 0;
            q = lf ? stop + 1 : stop;
        }
    });
    if (!read) {
        read_problem_ = extract.ReadProblem();
        return false;
    }
    count.Finish();
    const bool clean = count.Converted() == 0;
    const std::size_t first_line = LineOf(at);
    std::vector<Piece> pieces;
    if (clean && same_file) {
        // The file's own bytes stay where they are; typed ones are copied.
        for (const TextExtract::Part& p : extract.parts_) {
            if (p.added) {
                const Offset added_at = added_.size();
                const std::string typed =
                    extract.typed_.substr(static_cast<std::size_t>(p.start), static_cast<std::size_t>(p.length));
                AppendAdded(typed);
                pieces.push_back({true, added_at, p.length, CountLineEnds(typed.data(), typed.size())});
            } else {
                pieces.push_back({false, p.start, p.length,
                                  LineEndsBefore(false, p.start + p.length) - LineEndsBefore(false, p.start)});
            }
            *inserted += p.length;
        }
    } else {
        // The characters as UTF-8, read again a piece at a time into room
        // made for them once.
        const Offset added_at = added_.size();
        added_.reserve(static_cast<std::size_t>(added_at + count.Size()));
        TextExtract::Utf8Writer writer(nullptr, 0);
        std::string piece;
        writer.AppendTo(&piece);
        const bool again = extract.Read([&](const char* p, std::size_t n) {
            writer.Add(p, n);
            AppendAdded(piece);
            piece.clear();
        });
        writer.Finish();
        AppendAdded(piece);
        if (!again || added_.size() - added_at != count.Size()) {
            read_problem_ = again ? "Cannot read the file " + (extract.file_ ? extract.file_->path : path_) +
                                        " (it changed while it was read)"
                                  : extract.ReadProblem();
            TruncateAdded(added_at);
            return false;
        }
        *inserted = count.Size();
        pieces.push_back({true, added_at, *inserted, LineEndsBefore(true, added_at + *inserted) -
                                                         LineEndsBefore(true, added_at)});
    }
    Offset line_ends = 0;
    for (const Piece& p : pieces)
        line_ends += p.line_ends;
    const std::size_t i = SplitAt(at);
    pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(i), pieces.begin(), pieces.end());
    Reindex();
    edited_ = true;
    // Lines inside the text (a converted character is longer: its bytes at
    // most twice as many), and the first and last lines it touches.
    longest_line_ = std::max(longest_line_, clean ? longest : 2 * longest);
    NoteLineLength(first_line);
    NoteLineLength(first_line + static_cast<std::size_t>(line_ends));
    return true;
}

void TextDocument::Erase(Offset from, Offset to)
{
    to = std::min(to, Size());
    if (from >= to)
        return;
    const std::size_t first_line = LineOf(from);
    const std::size_t a = SplitAt(from);
    const std::size_t b = SplitAt(to);
    pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(a), pieces_.begin() + static_cast<std::ptrdiff_t>(b));
    // Typed bytes that no piece holds any more leave the end of the added
    // bytes, so that typing on there grows one piece again.
    Offset used = base_added_;
    for (const Piece& p : pieces_)
        if (p.added)
            used = std::max(used, p.start + p.length);
    TruncateAdded(used);
    Reindex();
    edited_ = true;
    NoteLineLength(first_line);
}

void TextDocument::NoteLineLength(std::size_t line)
{
    const Offset start = LineStart(line);
    const Offset end = line + 1 < LineCount() ? LineStart(line + 1) - 1 : Size();
    longest_line_ = std::max(longest_line_, end - start);
}

std::string TextDocument::FileReadProblem(int error) const { return ReadProblemText(path_, error); }

bool TextDocument::FileBytesHeld() const
{
    for (const Piece& p : pieces_) {
        if (p.added || p.length == 0)
            continue;
        for (Offset b = p.start / kBlockSize; b <= (p.start + p.length - 1) / kBlockSize; ++b)
            if (std::none_of(cache_.begin(), cache_.end(),
                             [b](const CacheBlock& block) { return block.index == b && !block.changed; }))
                return false;
    }
    return true;
}

bool TextDocument::WriteTo(std::FILE* out) const
{
    read_failed_ = false;
    read_changed_ = false;
    read_problem_.clear();
    // Once the file was written anew, the text has of it only the bytes
    // read before: refused at once unless it holds them all, and without a
    // read, which would put the new bytes where the window shows the old.
    if (fd_ >= 0 && TimesTellWritten(fd_, loaded_) && !FileBytesHeld()) {
        read_problem_ = ChangedFileProblem(fd_, path_, loaded_);
        return false;
    }
    for (const Piece& p : pieces_) {
        Offset written = p.start;
        bool wrote = true;
        VisitSource(p.added, p.start, p.start + p.length, [&](const char* bytes, std::size_t n, Offset at) {
            // Bytes a file no longer has cannot be written back, nor those
            // read once it was written anew (the window showed others).
            if (at != written || read_changed_)
                return false;
            wrote = std::fwrite(bytes, 1, n, out) == n;
            written = at + n;
            return wrote;
        });
        if (!wrote)
            return false;
        if (read_changed_) {
            read_problem_ = ChangedFileProblem(fd_, path_, loaded_);
            return false;
        }
        if (read_failed_ || written != p.start + p.length) {
            read_problem_ = FileReadProblem(read_failed_ ? read_error_ : 0);
            return false;
        }
    }
    return true;
}

bool TextDocument::Extract(Offset from, Offset to, TextExtract* extract) const
{
    *extract = TextExtract();
    read_problem_.clear();
    to = std::min(to, Size());
    if (from >= to)
        return true;
    Offset file_end = 0;
    for (std::size_t i = PieceAt(from); i < pieces_.size() && piece_start_[i] < to; ++i) {
        const Piece& p = pieces_[i];
        const Offset a = std::max(from, piece_start_[i]) - piece_start_[i] + p.start;
        const Offset n = std::min(to, piece_start_[i + 1]) - std::max(from, piece_start_[i]);
        if (p.added) {
            extract->parts_.push_back({true, extract->typed_.size(), n});
            extract->typed_.append(added_, static_cast<std::size_t>(a), static_cast<std::size_t>(n));
        } else {
            extract->parts_.push_back({false, a, n});
            file_end = std::max(file_end, a + n);
        }
        extract->size_ += n;
    }
    if (file_end > 0) {
        // A file cut short under the window is said now, not found out by
        // whoever reads the clipboard.
        struct stat st {};
        const int error = ::fstat(fd_, &st) == 0 ? 0 : errno;
        if (error != 0 || static_cast<Offset>(st.st_size) < file_end) {
            read_problem_ = FileReadProblem(error);
            *extract = TextExtract();
            return false;
        }
        // Written anew, the file no longer gives the bytes shown.
        if (TimesTellWritten(fd_, loaded_)) {
            read_problem_ = ChangedFileProblem(fd_, path_, loaded_);
            *extract = TextExtract();
            return false;
        }
        auto file = std::make_shared<TextExtract::File>();
        file->fd = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
        file->path = path_;
        file->seen = loaded_;
        file->size = file_size_;
        file->digests = digests_;
        if (file->fd < 0) {
            read_problem_ = FileReadProblem(errno);
            *extract = TextExtract();
            return false;
        }
        extract->file_ = std::move(file);
    }
    return true;
}

std::size_t TextDocument::HeldBytes() const
{
    std::size_t bytes = added_.capacity() + pieces_.capacity() * sizeof(Piece) +
                        (piece_start_.capacity() + piece_lines_.capacity()) * sizeof(Offset);
    for (const SourceIndex* index : {&file_index_, &added_index_})
        bytes += (index->offsets.capacity() + index->counts.capacity()) * sizeof(Offset);
    for (const CacheBlock& block : cache_)
        bytes += block.data.capacity();
    if (digests_)
        bytes += digests_->capacity() * sizeof(std::uint64_t);
    return bytes;
}
