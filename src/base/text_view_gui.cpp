#include "base/text_view_gui.h"

#include "base/report.h"
#include "base/text_view_access_gui.h"
#include "platform/selection_offer.h"
#include "platform/toolkit.h"

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/weakref.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <iterator>

namespace {

constexpr int kTabColumns = 8;
constexpr int kMargin = 2;
// Layouts kept for the lines drawn last, and the caret places they may
// hold in all.
constexpr std::size_t kLayoutsKept = 1024;
constexpr std::size_t kStopsKept = std::size_t(1) << 20;
// A line longer than this is measured a piece at a time, each piece about
// this long: only the pieces on the screen; the x where a piece starts is
// estimated from the widths of the characters before it, read in blocks.
constexpr TextDocument::Offset kPieceBytes = 8192;
constexpr TextDocument::Offset kWalkBytes = 64 * 1024;
// The piece number of a line laid out whole.
constexpr std::size_t kWholeLine = ~std::size_t(0);

// The character drawn for a code point. Control characters, and the line
// and paragraph separators at which the toolkit would break the line,
// show as a question mark of the font (a mark of another font would be
// taller than the line).
wchar_t DrawnCharacter(char32_t code)
{
    if (code < 0x20 || (code >= 0x7F && code < 0xA0) || code == 0x2028 || code == 0x2029)
        return L'?';
    return static_cast<wchar_t>(code);
}
// A drag held beyond the window scrolls a line this often.
constexpr int kDragScrollMilliseconds = 50;

// A line longer than this is looked at for its words a stretch of about
// this many bytes at a time, each starting after a blank where one comes
// within kStretchSlack bytes of it.
constexpr TextDocument::Offset kWordStretchBytes = 16 * 1024;
constexpr TextDocument::Offset kStretchSlack = 1024;

int ClampToInt(long long value) { return static_cast<int>(std::min<long long>(std::max(value, 0LL), INT_MAX)); }

// A read asked for by another program that could not be done: said once
// the program has had its answer (nothing).
void SayLater(const std::string& problem)
{
    if (wxTheApp)
        wxTheApp->CallAfter([problem] { ShowError(problem); });
}

// The size of the text of extract as other programs take it (0, said, when
// the file cannot give it).
std::size_t ServedSize(const TextExtract& extract)
{
    TextExtract::Offset size = 0;
    if (!extract.Utf8Size(&size)) {
        SayLater(extract.ReadProblem());
        return 0;
    }
    return static_cast<std::size_t>(size);
}

bool Serve(const TextExtract& extract, std::size_t size, void* out)
{
    if (!extract.CopyUtf8To(static_cast<char*>(out), size)) {
        SayLater(extract.ReadProblem());
        return false;
    }
    return true;
}

// The clipboard's text: the selection as it was copied, read from the
// document's file only when a program asks for it.
class CopiedText : public wxDataObjectSimple {
public:
    explicit CopiedText(TextExtract extract) : wxDataObjectSimple(wxDF_UNICODETEXT), extract_(std::move(extract)) {}
    using wxDataObjectSimple::GetDataHere;
    using wxDataObjectSimple::GetDataSize;
    using wxDataObjectSimple::SetData;
    std::size_t GetDataSize() const override { return size_ = ServedSize(extract_); }
    bool GetDataHere(void* out) const override { return Serve(extract_, size_, out); }
    bool SetData(std::size_t, const void*) override { return false; }

private:
    TextExtract extract_;
    mutable std::size_t size_ = 0;
};

// A selection the view offers to other programs. One that can no longer
// be read is said once, and given up: nothing of it goes out, and a
// program that asks again finds the selection empty.
class ViewOffer : public OfferedText, public std::enable_shared_from_this<ViewOffer> {
public:
    explicit ViewOffer(SelectionKind kind) : kind_(kind) {}
    // Offered anew (the primary selection, at a new selection).
    void Renew() { failed_ = false; }
    // The text offered, for a paste into a view; null when there is none.
    virtual std::shared_ptr<const TextExtract> Text() = 0;

protected:
    bool Failed() const { return failed_; }
    void Fail(const std::string& problem)
    {
        if (failed_)
            return;
        failed_ = true;
        SayLater(problem);
        if (wxTheApp) {
            std::weak_ptr<ViewOffer> self = shared_from_this();
            wxTheApp->CallAfter([self] {
                if (std::shared_ptr<ViewOffer> offer = self.lock(); offer && offer->failed_)
                    WithdrawSelection(offer->kind_, offer.get());
            });
        }
    }
    std::unique_ptr<OfferedReading> Reading(std::shared_ptr<const TextExtract> extract);

private:
    // One program's reading of a stretch, in pieces.
    class ExtractReading : public OfferedReading {
    public:
        ExtractReading(std::shared_ptr<const TextExtract> extract, std::shared_ptr<ViewOffer> offer)
            : pieces_(std::move(extract)), offer_(std::move(offer))
        {
        }
        bool Next(std::size_t max, std::string* out) override
        {
            if (pieces_.Next(max, out))
                return true;
            offer_->Fail(pieces_.ReadProblem());
            return false;
        }

    private:
        TextExtract::Utf8Pieces pieces_;
        std::shared_ptr<ViewOffer> offer_;
    };

    SelectionKind kind_;
    bool failed_ = false;
};

std::unique_ptr<OfferedReading> ViewOffer::Reading(std::shared_ptr<const TextExtract> extract)
{
    return std::make_unique<ExtractReading>(std::move(extract), shared_from_this());
}

// The clipboard's text: the selection as it was copied.
class CopiedOffer : public ViewOffer {
public:
    explicit CopiedOffer(std::shared_ptr<const TextExtract> extract)
        : ViewOffer(SelectionKind::kClipboard), extract_(std::move(extract))
    {
    }
    std::unique_ptr<OfferedReading> Read() override { return Failed() ? nullptr : Reading(extract_); }
    std::shared_ptr<const TextExtract> Text() override { return Failed() ? nullptr : extract_; }

private:
    std::shared_ptr<const TextExtract> extract_;
};

} // namespace

// The primary selection offered to other programs: the view's selection
// as it is when a program asks for it.
class TextViewPrimaryOffer : public ViewOffer {
public:
    explicit TextViewPrimaryOffer(TextView* view) : ViewOffer(SelectionKind::kPrimary), view_(view) {}
    std::unique_ptr<OfferedReading> Read() override
    {
        std::shared_ptr<const TextExtract> extract = Text();
        return extract ? Reading(std::move(extract)) : nullptr;
    }
    std::shared_ptr<const TextExtract> Text() override
    {
        if (Failed() || !view_ || view_->caret_ == view_->anchor_)
            return nullptr;
        auto extract = std::make_shared<TextExtract>();
        const TextDocument& doc = view_->doc_;
        if (!doc.Extract(std::min(view_->caret_, view_->anchor_), std::max(view_->caret_, view_->anchor_),
                         extract.get())) {
            Fail(doc.ReadProblem());
            return nullptr;
        }
        return extract;
    }

private:
    wxWeakRef<TextView> view_;
};

// Where the X selection is not served by the program itself, the
// toolkit's clipboard takes the primary selection: the view's selection as
// it is when a program asks for it.
class TextViewPrimary : public wxDataObjectSimple {
public:
    explicit TextViewPrimary(TextView* view) : wxDataObjectSimple(wxDF_UNICODETEXT), view_(view) {}
    ~TextViewPrimary() override
    {
        if (view_)
            view_->owns_primary_ = false;
    }
    using wxDataObjectSimple::GetDataHere;
    using wxDataObjectSimple::GetDataSize;
    using wxDataObjectSimple::SetData;
    std::size_t GetDataSize() const override
    {
        extract_ = TextExtract();
        size_ = 0;
        if (!view_)
            return 0;
        const TextDocument& doc = view_->doc_;
        if (!doc.Extract(std::min(view_->caret_, view_->anchor_), std::max(view_->caret_, view_->anchor_), &extract_)) {
            SayLater(doc.ReadProblem());
            return 0;
        }
        return size_ = ServedSize(extract_);
    }
    bool GetDataHere(void* out) const override
    {
        const bool served = Serve(extract_, size_, out);
        extract_ = TextExtract();
        return served;
    }
    bool SetData(std::size_t, const void*) override { return false; }

private:
    wxWeakRef<TextView> view_;
    mutable TextExtract extract_;
    mutable std::size_t size_ = 0;
};

TextView::TextView(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, const wxString& name)
{
    // The paint handler draws every pixel.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, pos, size, wxVSCROLL | wxHSCROLL | wxALWAYS_SHOW_SB | wxWANTS_CHARS, name);
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    SetCursor(wxCursor(wxCURSOR_IBEAM));
    MeasureFont();

    Bind(wxEVT_PAINT, &TextView::OnPaint, this);
    Bind(wxEVT_SIZE, &TextView::OnSize, this);
    Bind(wxEVT_SCROLLWIN_TOP, &TextView::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_BOTTOM, &TextView::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_LINEUP, &TextView::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_LINEDOWN, &TextView::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_PAGEUP, &TextView::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_PAGEDOWN, &TextView::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_THUMBTRACK, &TextView::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_THUMBRELEASE, &TextView::OnScroll, this);
    Bind(wxEVT_KEY_DOWN, &TextView::OnKeyDown, this);
    Bind(wxEVT_CHAR, &TextView::OnChar, this);
    Bind(wxEVT_LEFT_DOWN, &TextView::OnLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &TextView::OnLeftDoubleClick, this);
    Bind(wxEVT_MOTION, &TextView::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &TextView::OnLeftUp, this);
    Bind(wxEVT_MIDDLE_DOWN, &TextView::OnMiddleDown, this);
    Bind(wxEVT_CONTEXT_MENU, &TextView::OnContextMenu, this);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { Cut(); }, wxID_CUT);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { Copy(); }, wxID_COPY);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { Paste(); }, wxID_PASTE);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { ReplaceSelection(std::string()); }, wxID_DELETE);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { SelectAll(); }, wxID_SELECTALL);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
        dragging_ = false;
        drag_timer_.Stop();
    });
    drag_timer_.SetOwner(this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        if (dragging_)
            DragScroll();
        else
            drag_timer_.Stop();
    });
    Bind(wxEVT_MOUSEWHEEL, &TextView::OnWheel, this);
    Bind(wxEVT_SET_FOCUS, &TextView::OnFocus, this);
    Bind(wxEVT_KILL_FOCUS, &TextView::OnFocus, this);
    UpdateScrollbars();
    access_ = std::make_unique<TextViewAccess>(*this);
}

TextView::~TextView()
{
    // Closed during a drag (the button still down): the pointer is let go.
    if (HasCapture())
        ReleaseMouse();
    // The primary selection goes with the view.
    anchor_ = caret_;
    SelectionChanged();
}

// ---- the text ----

bool TextView::LoadFile(const std::string& path)
{
    const bool loaded = doc_.Load(path);
    const int error = errno;
    caret_ = anchor_ = 0;
    top_line_ = 0;
    x_offset_ = 0;
    widest_drawn_ = 0;
    modified_ = false;
    TextChanged();
    errno = error;
    return loaded;
}

bool TextView::LoadSavedFile(const std::string& path)
{
    const bool loaded = doc_.Load(path);
    const int error = errno;
    caret_ = std::min(caret_, doc_.Size());
    anchor_ = std::min(anchor_, doc_.Size());
    modified_ = false;
    TextChanged();
    errno = error;
    return loaded;
}

void TextView::Revert()
{
    doc_.Revert();
    caret_ = std::min(caret_, doc_.Size());
    anchor_ = std::min(anchor_, doc_.Size());
    modified_ = false;
    TextChanged();
}

wxString TextView::GetValue() const { return TextFromBytes(doc_.Bytes(0, doc_.Size())); }

void TextView::ChangeValue(const wxString& text)
{
    doc_.SetText(BytesOfTypedText(text));
    caret_ = anchor_ = 0;
    top_line_ = 0;
    x_offset_ = 0;
    widest_drawn_ = 0;
    modified_ = false;
    TextChanged();
}

void TextView::WriteText(const wxString& text) { ReplaceSelection(BytesOfTypedText(text)); }

void TextView::AppendText(const wxString& text)
{
    caret_ = anchor_ = doc_.Size();
    WriteText(text);
}

TextView::Offset TextView::OffsetOfPosition(long pos) const
{
    return pos < 0 ? doc_.Size() : doc_.OffsetOfCharacter(static_cast<std::uint64_t>(pos));
}

long TextView::PositionOf(Offset at) const { return static_cast<long>(doc_.CharacterAt(at)); }

long TextView::GetInsertionPoint() const { return PositionOf(caret_); }

void TextView::SetInsertionPoint(long pos)
{
    preferred_x_ = -1;
    MoveCaret(OffsetOfPosition(pos), false);
}

void TextView::SetInsertionPointEnd() { SetInsertionPoint(-1); }

long TextView::GetLastPosition() const { return PositionOf(doc_.Size()); }

void TextView::SetSelection(long from, long to)
{
    if (from == -1 && to == -1) {
        SelectAll();
        return;
    }
    anchor_ = OffsetOfPosition(from);
    caret_ = OffsetOfPosition(to);
    SelectionChanged();
    Refresh();
}

void TextView::GetSelection(long* from, long* to) const
{
    *from = PositionOf(std::min(caret_, anchor_));
    *to = PositionOf(std::max(caret_, anchor_));
}

std::string TextView::SelectedBytes() const { return doc_.Bytes(std::min(caret_, anchor_), std::max(caret_, anchor_)); }

wxString TextView::GetStringSelection() const { return TextFromBytes(SelectedBytes()); }

void TextView::SelectAll()
{
    anchor_ = 0;
    caret_ = doc_.Size();
    SelectionChanged();
    Refresh();
}

void TextView::ShowPosition(long pos)
{
    const Offset at = OffsetOfPosition(pos);
    const std::size_t line = doc_.LineOf(at);
    const int page = PageLines();
    if (line < top_line_)
        ScrollToLine(static_cast<long long>(line));
    else if (line >= top_line_ + static_cast<std::size_t>(page))
        ScrollToLine(static_cast<long long>(line) - page + 1);
}

wxString TextView::GetLineText(long line) const
{
    const std::size_t n = static_cast<std::size_t>(std::max(line, 0L));
    return TextFromBytes(doc_.Bytes(doc_.LineStart(n), doc_.LineEnd(n)));
}

bool TextView::CopyRange(Offset from, Offset to)
{
    if (from >= to)
        return false;
    auto extract = std::make_shared<TextExtract>();
    if (!doc_.Extract(from, to, extract.get())) {
        ShowError(doc_.ReadProblem());
        return false;
    }
    // Served in pieces as programs ask, with no copy of the whole.
    if (OfferSelection(SelectionKind::kClipboard, std::make_shared<CopiedOffer>(extract)))
        return true;
    if (wxTheClipboard->IsOpened() || !wxTheClipboard->Open())
        return false;
    const bool set = wxTheClipboard->SetData(new CopiedText(*extract));
    wxTheClipboard->Close();
    return set;
}

void TextView::Copy() { CopySelection(); }

void TextView::Cut()
{
    if (CopySelection())
        ReplaceSelection(std::string());
}

bool TextView::PasteInto(SelectionKind kind, Offset from, Offset to, bool collapse)
{
    // The toolkit waits for another program's text in a loop of its own,
    // where a second paste must not start.
    if (pasting_)
        return false;
    // The program's own text (a view's) is read from the view's document a
    // piece at a time, not through the display.
    if (std::shared_ptr<OfferedText> own = OfferedSelection(kind)) {
        auto* offer = dynamic_cast<ViewOffer*>(own.get());
        const std::shared_ptr<const TextExtract> text = offer ? offer->Text() : nullptr;
        if (!text)
            return false;
        const bool pasted = Edit(from, to, [&](Offset at, Offset* inserted) {
            return doc_.InsertExtract(at, *text, inserted);
        }, collapse);
        if (!pasted && !doc_.ReadProblem().empty())
            ShowError(doc_.ReadProblem());
        return pasted;
    }
    std::string utf8;
    pasting_ = true;
    const bool got = ReadSelectionText(kind, &utf8);
    pasting_ = false;
    if (!got)
        return false;
    // Edits while the toolkit waited may have moved the text.
    from = std::min(from, doc_.Size());
    to = std::min(to, doc_.Size());
    return Edit(from, to, [&](Offset at, Offset* inserted) {
        doc_.Insert(at, utf8);
        *inserted = utf8.size();
        return !utf8.empty();
    }, collapse);
}

void TextView::Paste()
{
    PasteInto(SelectionKind::kClipboard, std::min(caret_, anchor_), std::max(caret_, anchor_), true);
}

bool TextView::CanPaste() const
{
    // Asked of the clipboard's owner, as the toolkit's own field does.
    if (OfferedSelection(SelectionKind::kClipboard))
        return true;
    return !pasting_ && SelectionOffersText(SelectionKind::kClipboard);
}

void TextView::SelectionChanged()
{
    const bool selected = caret_ != anchor_;
    if (!primary_offer_ && selected)
        primary_offer_ = std::make_shared<TextViewPrimaryOffer>(this);
    const bool offered = primary_offer_ && OfferedSelection(SelectionKind::kPrimary) == primary_offer_;
    if (selected && !offered) {
        primary_offer_->Renew();
        if (OfferSelection(SelectionKind::kPrimary, primary_offer_))
            return;
    }
    if (!selected && offered) {
        WithdrawSelection(SelectionKind::kPrimary, primary_offer_.get());
        return;
    }
    if (offered)
        return;
    if (selected == owns_primary_ || !wxTheClipboard || wxTheClipboard->IsOpened())
        return;
    wxTheClipboard->UsePrimarySelection(true);
    if (wxTheClipboard->Open()) {
        if (selected)
            owns_primary_ = wxTheClipboard->SetData(new TextViewPrimary(this));
        else
            wxTheClipboard->Clear();
        wxTheClipboard->Close();
    }
    wxTheClipboard->UsePrimarySelection(false);
    owns_primary_ = selected && owns_primary_;
}

bool TextView::SetFont(const wxFont& font)
{
    const bool changed = wxWindow::SetFont(font);
    MeasureFont();
    TextChanged();
    return changed;
}

template <class Insert>
bool TextView::Edit(Offset from, Offset to, Insert insert, bool collapse)
{
    // The new text goes in after the old, which then goes: nothing has
    // changed when the new cannot be had.
    Offset inserted = 0;
    if (!insert(to, &inserted) || (inserted == 0 && from == to))
        return false;
    if (access_)
        access_->Replacing(from, to);
    doc_.Erase(from, to);
    // As the toolkit's marks: a place inside the old text, or right at its
    // start, goes after the new.
    auto moved = [&](Offset p) { return p < from ? p : p <= to ? from + inserted : p - (to - from) + inserted; };
    if (collapse) {
        caret_ = anchor_ = from + inserted;
    } else {
        caret_ = moved(caret_);
        anchor_ = moved(anchor_);
    }
    modified_ = true;
    TextChanged();
    if (collapse)
        EnsureCaretVisible();
    if (access_)
        access_->Replaced(from, inserted);
    return true;
}

void TextView::ReplaceSelection(const std::string& bytes)
{
    Edit(std::min(caret_, anchor_), std::max(caret_, anchor_), [&](Offset at, Offset* inserted) {
        doc_.Insert(at, bytes);
        *inserted = bytes.size();
        return true;
    }, true);
}

void TextView::ReplaceKeepingSelection(Offset from, Offset to, const std::string& bytes)
{
    Edit(from, to, [&](Offset at, Offset* inserted) {
        doc_.Insert(at, bytes);
        *inserted = bytes.size();
        return true;
    }, false);
}

void TextView::TextChanged()
{
    ++version_;
    preferred_x_ = -1;
    SelectionChanged();
    UpdateScrollbars();
    Refresh();
    if (access_)
        access_->TextChanged();
}

// ---- layout ----

void TextView::MeasureFont()
{
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    wxCoord width = 0;
    wxCoord height = 0;
    dc.GetTextExtent("Xg|", &width, &height);
    line_height_ = std::max(1, static_cast<int>(height));
    char_width_ = std::max(1, dc.GetTextExtent("M").GetWidth());
    widest_drawn_ = 0;
    ForgetMeasures();
}

void TextView::ForgetMeasures()
{
    layouts_.clear();
    long_lines_.clear();
    laid_out_stops_ = 0;
    advances_.clear();
    std::fill(std::begin(ascii_advance_), std::end(ascii_advance_), -1.0);
    measured_unshown_ = false;
}

void TextView::DropStaleLayouts()
{
    if (layouts_version_ != version_) {
        long_lines_.clear();
        layouts_.clear();
        laid_out_stops_ = 0;
        layouts_version_ = version_;
    } else if (layouts_.size() > kLayoutsKept || laid_out_stops_ > kStopsKept) {
        layouts_.clear();
        laid_out_stops_ = 0;
    }
}

double TextView::Advance(char32_t code)
{
    if (code < 128 && ascii_advance_[code] >= 0)
        return ascii_advance_[code];
    const auto found = advances_.find(code);
    if (found != advances_.end())
        return found->second;
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    if (!IsShownOnScreen())
        measured_unshown_ = true;
    const double advance = MeasureCaretPlaces(dc, wxString(DrawnCharacter(code))).x.back();
    if (code < 128)
        ascii_advance_[code] = advance;
    else
        advances_.emplace(code, advance);
    return advance;
}

double TextView::NextTabStop(double x)
{
    // Stops every so many widths of a space, as the toolkit's field has them.
    const double tab = std::max(1.0, kTabColumns * Advance(' '));
    return (std::floor(x / tab + 1e-9) + 1) * tab;
}

TextView::LayoutPtr TextView::WholeLine(std::size_t line)
{
    DropStaleLayouts();
    const auto found = layouts_.find({line, kWholeLine});
    if (found != layouts_.end())
        return found->second;
    if (long_lines_.count(line) != 0)
        return nullptr;
    const Offset start = doc_.LineStart(line);
    const Offset end = doc_.LineEnd(line);
    if (end - start > kPieceBytes)
        return nullptr;
    return LayoutPiece(line, kWholeLine, start, end, 0);
}

TextView::LongLine& TextView::Pieces(std::size_t line, Offset up_to, double up_to_x)
{
    DropStaleLayouts();
    LongLine& pieces = long_lines_[line];
    if (pieces.starts.empty()) {
        pieces.starts.push_back(doc_.LineStart(line));
        pieces.x.push_back(0);
        pieces.end = doc_.LineEnd(line);
        pieces.walked = pieces.starts.front();
    }
    // The estimate goes on from where it stopped, a block at a time, with
    // the widths of the characters one by one; a piece starts at an ASCII
    // character (no combining mark) once the last one is long enough.
    // (At least until the first piece's end is known: a place before the
    // line's start is in the first piece.)
    while (!pieces.complete &&
           ((pieces.starts.back() <= up_to && pieces.x.back() <= up_to_x) || pieces.starts.size() < 2)) {
        const Offset to = std::min(pieces.end, pieces.walked + kWalkBytes);
        // A few bytes more, so that no sequence is cut at the block's end.
        const std::string b = doc_.Bytes(pieces.walked, std::min(pieces.end, to + 3));
        const std::size_t limit = std::min(b.size(), static_cast<std::size_t>(to - pieces.walked));
        if (limit == 0) {
            pieces.complete = true;
            break;
        }
        double x = pieces.walked_x;
        std::size_t i = 0;
        while (i < limit) {
            const Offset at = pieces.walked + i;
            const auto byte = static_cast<unsigned char>(b[i]);
            const Offset length = at - pieces.starts.back();
            if ((byte < 0x80 && length >= kPieceBytes) || length >= 2 * kPieceBytes) {
                pieces.starts.push_back(at);
                pieces.x.push_back(x);
            }
            if (byte == '\t') {
                x = NextTabStop(x);
                ++i;
                continue;
            }
            char32_t code = 0;
            i += DecodeTextCharacter(b.data() + i, b.size() - i, &code);
            x += Advance(code);
        }
        pieces.walked += i;
        pieces.walked_x = x;
        if (pieces.walked >= pieces.end) {
            pieces.complete = true;
            widest_drawn_ = std::max(widest_drawn_, ClampToInt(static_cast<long long>(std::ceil(x))));
        }
    }
    return pieces;
}

TextView::LayoutPtr TextView::LayoutPiece(std::size_t line, std::size_t piece, Offset start, Offset end, double x)
{
    DropStaleLayouts();
    const auto key = std::make_pair(line, piece);
    const auto found = layouts_.find(key);
    if (found != layouts_.end())
        return found->second;
    auto layout = std::make_shared<LineLayout>();
    layout->start = start;
    layout->end = end;
    const std::string bytes = doc_.Bytes(start, end);
    std::wstring drawn;
    drawn.reserve(bytes.size());
    std::vector<Offset> offset_of; // of each character drawn, then the end
    offset_of.reserve(bytes.size() + 1);
    for (std::size_t i = 0; i < bytes.size();) {
        offset_of.push_back(start + i);
        if (bytes[i] == '\t') {
            drawn.push_back(L'\t');
            ++i;
            continue;
        }
        char32_t code = 0;
        i += DecodeTextCharacter(bytes.data() + i, bytes.size() - i, &code);
        drawn.push_back(DrawnCharacter(code));
    }
    offset_of.push_back(end);
    layout->drawn = wxString(drawn);

    auto stop = [&](std::size_t index, double at_x, bool clean) {
        layout->stops.push_back(offset_of[index]);
        layout->index.push_back(index);
        layout->x.push_back(ClampToInt(std::llround(at_x)));
        layout->clean.push_back(clean);
    };
    stop(0, x, true);
    // Each stretch between tabs is measured as the toolkit draws it; a tab
    // reaches the next tab stop.
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    if (!IsShownOnScreen())
        measured_unshown_ = true;
    for (std::size_t s = 0;;) {
        std::size_t e = drawn.find(L'\t', s);
        if (e == std::wstring::npos)
            e = drawn.size();
        if (e > s) {
            const CaretPlaces places = MeasureCaretPlaces(dc, layout->drawn.Mid(s, e - s));
            for (std::size_t k = 1; k < places.index.size(); ++k)
                stop(s + places.index[k], x + places.x[k], places.clean[k]);
            x += places.x.back();
        }
        if (e == drawn.size())
            break;
        x = NextTabStop(x);
        stop(e + 1, x, true);
        s = e + 1;
    }
    widest_drawn_ = std::max(widest_drawn_, layout->x.back());
    laid_out_stops_ += layout->stops.size();
    layouts_.emplace(key, layout);
    return layout;
}

TextView::LayoutPtr TextView::PieceAt(std::size_t line, Offset at)
{
    if (LayoutPtr whole = WholeLine(line))
        return whole;
    const LongLine& pieces = Pieces(line, at, HUGE_VAL);
    const auto p = static_cast<std::size_t>(
        std::max<std::ptrdiff_t>(std::upper_bound(pieces.starts.begin(), pieces.starts.end(), at) - pieces.starts.begin() - 1, 0));
    return LayoutPiece(line, p, pieces.starts[p], p + 1 < pieces.starts.size() ? pieces.starts[p + 1] : pieces.end,
                       pieces.x[p]);
}

TextView::LayoutPtr TextView::PieceAtX(std::size_t line, int x)
{
    if (LayoutPtr whole = WholeLine(line))
        return whole;
    const LongLine& pieces = Pieces(line, ~Offset(0), x);
    const auto p = static_cast<std::size_t>(
        std::max<std::ptrdiff_t>(std::upper_bound(pieces.x.begin(), pieces.x.end(), x) - pieces.x.begin() - 1, 0));
    return LayoutPiece(line, p, pieces.starts[p], p + 1 < pieces.starts.size() ? pieces.starts[p + 1] : pieces.end,
                       pieces.x[p]);
}

int TextView::XOf(Offset at)
{
    const LayoutPtr layout = PieceAt(doc_.LineOf(at), at);
    const auto it = std::upper_bound(layout->stops.begin(), layout->stops.end(), at);
    return layout->x[it == layout->stops.begin() ? 0 : static_cast<std::size_t>(it - layout->stops.begin() - 1)];
}

TextView::Offset TextView::StopNearest(std::size_t line, int x)
{
    const LayoutPtr layout = PieceAtX(line, x);
    auto it = std::lower_bound(layout->x.begin(), layout->x.end(), x);
    if (it == layout->x.end())
        return layout->stops.back();
    std::size_t k = static_cast<std::size_t>(it - layout->x.begin());
    if (k > 0 && x - layout->x[k - 1] < layout->x[k] - x)
        --k;
    return layout->stops[k];
}

TextView::Offset TextView::NextStop(Offset at)
{
    const std::size_t line = doc_.LineOf(at);
    if (at >= doc_.LineEnd(line))
        return doc_.NextCharacter(at);
    const LayoutPtr layout = PieceAt(line, at);
    const auto it = std::upper_bound(layout->stops.begin(), layout->stops.end(), at);
    return it == layout->stops.end() ? layout->end : *it;
}

TextView::Offset TextView::PreviousStop(Offset at)
{
    at = std::min(at, doc_.Size());
    const std::size_t line = doc_.LineOf(at);
    if (at <= doc_.LineStart(line))
        return doc_.PreviousCharacter(at);
    const LayoutPtr layout = PieceAt(line, at - 1);
    const auto it = std::lower_bound(layout->stops.begin(), layout->stops.end(), at);
    return it == layout->stops.begin() ? layout->start : *(it - 1);
}

TextView::Offset TextView::BackspaceStart(Offset at)
{
    const Offset stop = PreviousStop(at);
    const Offset character = doc_.PreviousCharacter(at);
    if (character <= stop)
        return stop;
    const TextBreaks breaks = FindTextBreaks(TextFromBytes(doc_.Bytes(stop, at)));
    return breaks.backspace_takes_character.back() ? character : stop;
}

int TextView::TextLeft() const { return kMargin - x_offset_; }

int TextView::PageLines() const { return std::max(1, GetClientSize().y / line_height_); }

int TextView::ContentWidth() const
{
    const long long estimate = static_cast<long long>(doc_.LongestLine()) * char_width_;
    return ClampToInt(std::max<long long>(estimate, widest_drawn_) + 2 * kMargin + char_width_);
}

std::size_t TextView::LineAtY(int y) const
{
    long long line = static_cast<long long>(top_line_) + (y < 0 ? -1 : y / line_height_);
    line = std::min<long long>(std::max(line, 0LL), static_cast<long long>(doc_.LineCount()) - 1);
    return static_cast<std::size_t>(line);
}

TextView::Offset TextView::HitTest(const wxPoint& point) { return StopNearest(LineAtY(point.y), point.x - TextLeft()); }

TextView::Offset TextView::CharacterUnder(const wxPoint& point)
{
    const int x = point.x - TextLeft();
    const LayoutPtr layout = PieceAtX(LineAtY(point.y), x);
    const auto k = static_cast<std::size_t>(
        std::max<std::ptrdiff_t>(std::upper_bound(layout->x.begin(), layout->x.end(), x) - layout->x.begin() - 1, 0));
    return k + 1 < layout->stops.size() ? layout->stops[k] : layout->stops.back();
}

wxPoint TextView::PointOf(Offset at)
{
    const std::size_t line = doc_.LineOf(at);
    const long long y = (static_cast<long long>(line) - static_cast<long long>(top_line_)) * line_height_;
    return wxPoint(TextLeft() + XOf(at), static_cast<int>(std::max<long long>(std::min<long long>(y, INT_MAX), INT_MIN)));
}

// ---- scrolling ----

void TextView::UpdateScrollbars()
{
    const wxSize client = GetClientSize();
    const std::size_t lines = doc_.LineCount();
    const int page = PageLines();
    const std::size_t last_top = lines > static_cast<std::size_t>(page) ? lines - page : 0;
    top_line_ = std::min(top_line_, last_top);
    SetScrollbar(wxVERTICAL, ClampToInt(static_cast<long long>(top_line_)), page,
                 ClampToInt(static_cast<long long>(lines)));
    const int width = ContentWidth();
    x_offset_ = std::min(x_offset_, std::max(0, width - client.x));
    SetScrollbar(wxHORIZONTAL, x_offset_, std::max(1, client.x), width);
    scrolled_width_ = width;
}

void TextView::ScrollToLine(long long line)
{
    const long long lines = static_cast<long long>(doc_.LineCount());
    const long long last_top = std::max(0LL, lines - PageLines());
    line = std::min(std::max(line, 0LL), last_top);
    if (static_cast<std::size_t>(line) == top_line_)
        return;
    top_line_ = static_cast<std::size_t>(line);
    SetScrollPos(wxVERTICAL, ClampToInt(line));
    Refresh();
}

void TextView::ScrollToX(int x)
{
    x = std::min(std::max(x, 0), std::max(0, ContentWidth() - GetClientSize().x));
    if (x == x_offset_)
        return;
    x_offset_ = x;
    SetScrollPos(wxHORIZONTAL, x);
    Refresh();
}

void TextView::EnsureVisible(Offset at)
{
    const std::size_t line = doc_.LineOf(at);
    const int page = PageLines();
    if (line < top_line_)
        ScrollToLine(static_cast<long long>(line));
    else if (line >= top_line_ + static_cast<std::size_t>(page))
        ScrollToLine(static_cast<long long>(line) - page + 1);
    const int x = XOf(at);
    const int width = GetClientSize().x - 2 * kMargin;
    if (x < x_offset_)
        ScrollToX(x - 4 * char_width_);
    else if (x > x_offset_ + width - char_width_) {
        if (ContentWidth() != scrolled_width_)
            UpdateScrollbars();
        ScrollToX(x - width + 4 * char_width_);
    }
}

void TextView::MoveCaret(Offset to, bool extend)
{
    caret_ = std::min(to, doc_.Size());
    if (!extend)
        anchor_ = caret_;
    SelectionChanged();
    EnsureCaretVisible();
    Refresh();
}

void TextView::OnScroll(wxScrollWinEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (event.GetOrientation() == wxVERTICAL) {
        const long long top = static_cast<long long>(top_line_);
        const int page = PageLines();
        if (type == wxEVT_SCROLLWIN_TOP)
            ScrollToLine(0);
        else if (type == wxEVT_SCROLLWIN_BOTTOM)
            ScrollToLine(LLONG_MAX / 2);
        else if (type == wxEVT_SCROLLWIN_LINEUP)
            ScrollToLine(top - 1);
        else if (type == wxEVT_SCROLLWIN_LINEDOWN)
            ScrollToLine(top + 1);
        else if (type == wxEVT_SCROLLWIN_PAGEUP)
            ScrollToLine(top - page);
        else if (type == wxEVT_SCROLLWIN_PAGEDOWN)
            ScrollToLine(top + page);
        else
            ScrollToLine(event.GetPosition());
    } else {
        const int width = GetClientSize().x;
        if (type == wxEVT_SCROLLWIN_TOP)
            ScrollToX(0);
        else if (type == wxEVT_SCROLLWIN_BOTTOM)
            ScrollToX(INT_MAX);
        else if (type == wxEVT_SCROLLWIN_LINEUP)
            ScrollToX(x_offset_ - char_width_);
        else if (type == wxEVT_SCROLLWIN_LINEDOWN)
            ScrollToX(x_offset_ + char_width_);
        else if (type == wxEVT_SCROLLWIN_PAGEUP)
            ScrollToX(x_offset_ - width);
        else if (type == wxEVT_SCROLLWIN_PAGEDOWN)
            ScrollToX(x_offset_ + width);
        else
            ScrollToX(event.GetPosition());
    }
}

void TextView::OnWheel(wxMouseEvent& event)
{
    const int delta = std::max(1, event.GetWheelDelta());
    const int steps = event.GetWheelRotation() / delta;
    if (event.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL || event.ShiftDown())
        ScrollToX(x_offset_ + (event.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL ? steps : -steps) * 4 * char_width_);
    else
        ScrollToLine(static_cast<long long>(top_line_) - static_cast<long long>(steps) * event.GetLinesPerAction());
}

void TextView::OnSize(wxSizeEvent& event)
{
    UpdateScrollbars();
    Refresh();
    event.Skip();
}

// ---- drawing ----

void TextView::DrawPiece(wxDC& dc, const LineLayout& layout, int y)
{
    const int left = TextLeft();
    const int width = GetClientSize().x;
    // Only the characters inside the window are drawn: from a place where
    // the text may be cut (not inside a ligature) left of the window, to
    // one right of it; tabs cut the text, each stretch drawn at its own
    // place.
    const std::size_t last = layout.x.size() - 1;
    std::size_t k0 = static_cast<std::size_t>(
        std::max<std::ptrdiff_t>(std::upper_bound(layout.x.begin(), layout.x.end(), -left) - layout.x.begin() - 1, 0));
    while (k0 > 0 && !layout.clean[k0])
        --k0;
    std::size_t k1 = std::max(
        k0, std::min(last, static_cast<std::size_t>(std::lower_bound(layout.x.begin(), layout.x.end(), width - left) -
                                                    layout.x.begin())));
    while (k1 < last && !layout.clean[k1])
        ++k1;
    const std::size_t to = layout.index[k1];
    for (std::size_t from = layout.index[k0]; from < to;) {
        std::size_t tab = layout.drawn.find('\t', from);
        if (tab == wxString::npos || tab > to)
            tab = to;
        if (tab > from) {
            const std::size_t k = static_cast<std::size_t>(
                std::lower_bound(layout.index.begin(), layout.index.end(), from) - layout.index.begin());
            dc.DrawText(layout.drawn.Mid(from, tab - from), left + layout.x[k], y);
        }
        from = tab + 1;
    }
}

void TextView::DrawLine(wxDC& dc, std::size_t line, int y, Offset sel_from, Offset sel_to)
{
    const int left = TextLeft();
    const int width = GetClientSize().x;
    // The pieces inside the window (a line that is not long is one piece).
    std::vector<LayoutPtr> shown;
    Offset line_start = 0;
    Offset line_end = 0;
    if (LayoutPtr whole = WholeLine(line)) {
        shown.push_back(whole);
        line_start = whole->start;
        line_end = whole->end;
    } else {
        shown.push_back(PieceAtX(line, -left));
        const LongLine& pieces = long_lines_.at(line);
        line_start = pieces.starts.front();
        line_end = pieces.end;
        while (shown.back()->end < line_end && left + shown.back()->x.back() < width)
            shown.push_back(PieceAt(line, shown.back()->end));
    }
    // The x of a byte, left or right of the window when outside the pieces.
    auto x_of = [&](Offset at) {
        if (at < shown.front()->start)
            return -1;
        if (at > shown.back()->end)
            return width + 1;
        for (const LayoutPtr& piece : shown)
            if (at <= piece->end) {
                const auto it = std::upper_bound(piece->stops.begin(), piece->stops.end(), at);
                return left + piece->x[it == piece->stops.begin() ? 0 : static_cast<std::size_t>(it - piece->stops.begin() - 1)];
            }
        return width + 1;
    };

    const bool covers_end = line + 1 < doc_.LineCount() && sel_from <= line_end && sel_to > line_end;
    const Offset a = std::max(sel_from, line_start);
    const Offset b = std::min(sel_to, line_end);
    wxRect selected;
    if (a < b || covers_end) {
        const int xa = x_of(a);
        const int xb = (a < b ? x_of(b) : xa) + (covers_end ? char_width_ / 2 + 1 : 0);
        selected = wxRect(xa, y, xb - xa, line_height_);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)));
        dc.DrawRectangle(selected);
    }
    dc.SetTextForeground(GetForegroundColour());
    for (const LayoutPtr& piece : shown)
        DrawPiece(dc, *piece, y);
    if (!selected.IsEmpty() && a < b) {
        wxDCClipper clip(dc, selected);
        dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT));
        for (const LayoutPtr& piece : shown)
            DrawPiece(dc, *piece, y);
    }
}

void TextView::OnPaint(wxPaintEvent&)
{
    // Measured before the window was on the screen, the text may have been
    // measured with other font settings than those it is drawn with.
    if (measured_unshown_)
        ForgetMeasures();
    wxAutoBufferedPaintDC dc(this);
    Draw(dc);
    // Lines drawn for the first time may be wider than the scroll range
    // knew: it is set once the drawing is done.
    if (ContentWidth() != scrolled_width_)
        CallAfter([this] { UpdateScrollbars(); });
}

void TextView::Draw(wxDC& dc)
{
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    dc.SetFont(GetFont());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const wxSize client = GetClientSize();
    const Offset sel_from = std::min(caret_, anchor_);
    const Offset sel_to = std::max(caret_, anchor_);
    const std::size_t lines = doc_.LineCount();
    for (std::size_t line = top_line_, y = 0; line < lines && static_cast<int>(y) < client.y;
         ++line, y += static_cast<std::size_t>(line_height_))
        DrawLine(dc, line, static_cast<int>(y), sel_from, sel_to);
    if (HasFocus()) {
        const std::size_t line = doc_.LineOf(caret_);
        if (line >= top_line_ && line < top_line_ + static_cast<std::size_t>(PageLines()) + 1) {
            const int x = TextLeft() + XOf(caret_);
            const int y = static_cast<int>(line - top_line_) * line_height_;
            dc.SetPen(wxPen(GetForegroundColour()));
            dc.DrawLine(x, y, x, y + line_height_);
        }
    }
}

void TextView::OnFocus(wxFocusEvent& event)
{
    Refresh();
    event.Skip();
}

// ---- words ----

TextView::Offset TextView::StretchStart(Offset line_start, Offset line_end, std::size_t k) const
{
    if (k == 0)
        return line_start;
    const Offset nominal = line_start + k * kWordStretchBytes;
    if (nominal >= line_end)
        return line_end;
    // After a blank the toolkit finds the places of a piece as those of the
    // line; with none near, at a character's start.
    const std::string b = doc_.Bytes(nominal, std::min(line_end, nominal + kStretchSlack));
    const std::size_t blank = b.find_first_of(" \t");
    if (blank != std::string::npos)
        return nominal + blank + 1;
    std::size_t i = 0;
    while (i < 3 && i < b.size() && (static_cast<unsigned char>(b[i]) & 0xC0) == 0x80)
        ++i;
    return nominal + i;
}

TextView::WordStretch TextView::WordsAt(Offset at) const
{
    at = std::min(at, doc_.Size());
    const std::size_t line = doc_.LineOf(at);
    const Offset line_start = doc_.LineStart(line);
    const Offset line_end = doc_.LineEnd(line);
    at = std::min(at, line_end);
    std::size_t k = static_cast<std::size_t>((at - line_start) / kWordStretchBytes);
    Offset start = StretchStart(line_start, line_end, k);
    if (start > at)
        start = StretchStart(line_start, line_end, --k);
    WordStretch stretch;
    stretch.start = start;
    stretch.end = StretchStart(line_start, line_end, k + 1);
    stretch.line_end = stretch.end == line_end;
    const std::string bytes = doc_.Bytes(stretch.start, stretch.end);
    std::wstring text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        stretch.places.push_back(stretch.start + i);
        char32_t code = 0;
        i += DecodeTextCharacter(bytes.data() + i, bytes.size() - i, &code);
        text.push_back(static_cast<wchar_t>(code));
    }
    stretch.places.push_back(stretch.end);
    const TextBreaks breaks = FindTextBreaks(wxString(text));
    stretch.word_start = breaks.word_start;
    stretch.word_end = breaks.word_end;
    return stretch;
}

namespace {

// The index of the place at in a stretch's places (the next place when at
// is none).
std::size_t PlaceIndex(const std::vector<TextDocument::Offset>& places, TextDocument::Offset at)
{
    return static_cast<std::size_t>(std::lower_bound(places.begin(), places.end(), at) - places.begin());
}

} // namespace

bool TextView::IsWordEdge(Offset at, bool end) const
{
    const WordStretch stretch = WordsAt(at);
    const std::size_t i = PlaceIndex(stretch.places, at);
    if (i >= stretch.places.size() || stretch.places[i] != at)
        return false;
    return end ? stretch.word_end[i] : stretch.word_start[i];
}

bool TextView::InsideWord(Offset at) const
{
    // The nearest edge of a word at or before at, in its line: inside
    // when a word starts there.
    WordStretch stretch = WordsAt(at);
    std::size_t i = PlaceIndex(stretch.places, at);
    if (i == stretch.places.size())
        --i;
    const Offset line_start = doc_.LineStart(doc_.LineOf(stretch.start));
    for (;;) {
        for (std::size_t k = i + 1; k-- > 0;) {
            if (stretch.word_start[k] || stretch.word_end[k])
                return stretch.word_start[k];
        }
        if (stretch.start == line_start)
            return false;
        stretch = WordsAt(stretch.start - 1);
        // Its last place is the first of the stretch looked at.
        i = stretch.places.size() - 2;
    }
}

bool TextView::FindWordEdge(Offset at, bool end, bool forward, Offset* found) const
{
    const Offset size = doc_.Size();
    at = std::min(at, size);
    WordStretch stretch = WordsAt(at);
    const std::vector<bool>* edges = end ? &stretch.word_end : &stretch.word_start;
    std::size_t i = PlaceIndex(stretch.places, at);
    if (forward) {
        // From the place after at on: a stretch's last place is looked at
        // in the next stretch, but at the line's end.
        std::size_t k = i < stretch.places.size() && stretch.places[i] == at ? i + 1 : i;
        for (;;) {
            const std::size_t last = stretch.places.size() - 1;
            for (; k <= last; ++k) {
                if (k == last && !stretch.line_end)
                    break;
                if ((*edges)[k]) {
                    *found = stretch.places[k];
                    return true;
                }
            }
            if (stretch.end >= size)
                return false;
            // The next stretch, or the next line's first.
            const Offset next = stretch.line_end ? doc_.LineStart(doc_.LineOf(stretch.end) + 1) : stretch.end;
            stretch = WordsAt(next);
            edges = end ? &stretch.word_end : &stretch.word_start;
            k = 0;
        }
    }
    // Backward: from the place before at.
    std::size_t k = i;
    for (;;) {
        while (k-- > 0) {
            if ((*edges)[k]) {
                *found = stretch.places[k];
                return true;
            }
        }
        if (stretch.start == 0)
            return false;
        // The stretch before (whose last place is this one's first), or the
        // line before, from its end.
        const Offset line_start = doc_.LineStart(doc_.LineOf(stretch.start));
        const bool same_line = stretch.start > line_start;
        stretch = WordsAt(same_line ? stretch.start - 1 : doc_.LineEnd(doc_.LineOf(stretch.start) - 1));
        edges = end ? &stretch.word_end : &stretch.word_start;
        k = same_line ? stretch.places.size() - 1 : stretch.places.size();
    }
}

void TextView::WordUnit(Offset at, Offset* start, Offset* end) const
{
    *start = *end = at;
    if (InsideWord(at)) {
        if (!IsWordEdge(at, false))
            FindWordEdge(at, false, false, start);
        if (!IsWordEdge(at, true) && !FindWordEdge(at, true, true, end))
            *end = doc_.Size();
        return;
    }
    // Between words: the blanks from the end of the word before to the
    // start of the next, within the line.
    const std::size_t line = doc_.LineOf(at);
    Offset before = at;
    if (FindWordEdge(at, false, false, &before))
        FindWordEdge(before, true, true, &before);
    *start = doc_.LineOf(before) == line ? before : doc_.LineStart(line);
    Offset after = doc_.Size();
    FindWordEdge(at, true, true, &after);
    if (IsWordEdge(after, true))
        FindWordEdge(after, false, false, &after);
    *end = doc_.LineOf(after) == line ? after : ForwardToLineEnd(at);
}

TextView::Offset TextView::ForwardToLineEnd(Offset at) const
{
    const std::size_t line = doc_.LineOf(at);
    if (at < doc_.LineEnd(line) || line + 1 >= doc_.LineCount())
        return doc_.LineEnd(line);
    return doc_.LineEnd(line + 1);
}

// ---- keys ----

void TextView::OnKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    const bool shift = event.ShiftDown();
    const bool ctrl = event.ControlDown() && !event.AltDown();
    const Offset sel_from = std::min(caret_, anchor_);
    const Offset sel_to = std::max(caret_, anchor_);
    const bool selection = sel_from != sel_to;
    // A move that drops the selection starts from its end in the direction
    // of the move, as the toolkit's field has it.
    auto from = [&](bool forward) { return selection && !shift ? (forward ? sel_to : sel_from) : caret_; };
    auto vertical = [&](long long lines) {
        if (preferred_x_ < 0 || (selection && !shift))
            preferred_x_ = XOf(from(lines > 0));
        const std::size_t line = doc_.LineOf(from(lines > 0));
        const long long last = static_cast<long long>(doc_.LineCount()) - 1;
        const long long target = static_cast<long long>(line) + lines;
        const int keep = preferred_x_;
        if (target < 0)
            MoveCaret(0, shift);
        else if (target > last)
            MoveCaret(doc_.Size(), shift);
        else
            MoveCaret(StopNearest(static_cast<std::size_t>(target), keep), shift);
        preferred_x_ = keep;
    };
    if (key != WXK_UP && key != WXK_DOWN && key != WXK_PAGEUP && key != WXK_PAGEDOWN && key != WXK_NUMPAD_UP &&
        key != WXK_NUMPAD_DOWN && key != WXK_SHIFT)
        preferred_x_ = -1;
    switch (key) {
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
        if (ctrl) {
            Offset to = from(false);
            FindWordEdge(to, false, false, &to);
            MoveCaret(to, shift);
        } else {
            MoveCaret(selection && !shift ? sel_from : PreviousStop(caret_), shift);
        }
        return;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
        if (ctrl) {
            Offset to = from(true);
            if (!FindWordEdge(to, true, true, &to))
                to = ForwardToLineEnd(to);
            MoveCaret(to, shift);
        } else {
            MoveCaret(selection && !shift ? sel_to : NextStop(caret_), shift);
        }
        return;
    case WXK_UP:
    case WXK_NUMPAD_UP:
        vertical(-1);
        return;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        vertical(1);
        return;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
        ScrollToLine(static_cast<long long>(top_line_) - PageLines());
        vertical(-PageLines());
        return;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN:
        ScrollToLine(static_cast<long long>(top_line_) + PageLines());
        vertical(PageLines());
        return;
    case WXK_HOME:
    case WXK_NUMPAD_HOME:
        MoveCaret(ctrl ? 0 : doc_.LineStart(doc_.LineOf(from(false))), shift);
        return;
    case WXK_END:
    case WXK_NUMPAD_END:
        MoveCaret(ctrl ? doc_.Size() : doc_.LineEnd(doc_.LineOf(from(true))), shift);
        return;
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE:
        if (shift && !ctrl) {
            Cut();
        } else if (ctrl) {
            // To the end of the word, from the caret, the selection kept.
            Offset to = caret_;
            if (FindWordEdge(caret_, true, true, &to))
                ReplaceKeepingSelection(caret_, to, std::string());
        } else if (selection) {
            ReplaceSelection(std::string());
        } else if (caret_ < doc_.Size()) {
            anchor_ = NextStop(caret_);
            ReplaceSelection(std::string());
        }
        return;
    case WXK_BACK:
        if (ctrl) {
            Offset to = caret_;
            if (FindWordEdge(caret_, false, false, &to))
                ReplaceKeepingSelection(to, caret_, std::string());
        } else if (selection) {
            ReplaceSelection(std::string());
        } else if (caret_ > 0) {
            anchor_ = BackspaceStart(caret_);
            ReplaceSelection(std::string());
        }
        return;
    case WXK_INSERT:
    case WXK_NUMPAD_INSERT:
        if (ctrl)
            Copy();
        else if (shift)
            Paste();
        return;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        ReplaceSelection("\n");
        return;
    default:
        break;
    }
    if (ctrl && !shift) {
        switch (key) {
        case 'A': SelectAll(); return;
        case 'C': Copy(); return;
        case 'X': Cut(); return;
        case 'V': Paste(); return;
        default: break;
        }
    }
    event.Skip();
}

void TextView::OnChar(wxKeyEvent& event)
{
    const wxChar c = event.GetUnicodeKey();
    // Ctrl or Alt alone with a key is a menu's accelerator or mnemonic
    // (Alt+F the File menu), for the menu bar; both together (AltGr on
    // some keyboards) type a character.
    if (event.ControlDown() != event.AltDown() || c == WXK_NONE) {
        event.Skip();
        return;
    }
    if (c == WXK_TAB) {
        ReplaceSelection("\t");
        return;
    }
    if (c < 0x20 || c == WXK_DELETE) {
        event.Skip();
        return;
    }
    ReplaceSelection(BytesOfTypedText(wxString(c)));
}

// ---- mouse ----

void TextView::OnLeftDown(wxMouseEvent& event)
{
    SetFocus();
    preferred_x_ = -1;
    const Offset at = HitTest(event.GetPosition());
    // A third click soon after a double click, near it, selects the line
    // it points at.
    const bool third = double_clicked_;
    double_clicked_ = false;
    const int time = wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC, this);
    const int dx = std::max(1, wxSystemSettings::GetMetric(wxSYS_DCLICK_X, this));
    const int dy = std::max(1, wxSystemSettings::GetMetric(wxSYS_DCLICK_Y, this));
    const wxPoint moved = event.GetPosition() - double_click_point_;
    if (third && event.GetTimestamp() - double_click_time_ <= (time > 0 ? time : 500) && std::abs(moved.x) <= dx &&
        std::abs(moved.y) <= dy) {
        SelectUnit(at, Granularity::kLines);
    } else {
        granularity_ = Granularity::kCharacters;
        MoveCaret(at, event.ShiftDown());
    }
    dragging_ = true;
    drag_point_ = event.GetPosition();
    if (!HasCapture())
        CaptureMouse();
}

void TextView::OnMotion(wxMouseEvent& event)
{
    if (!dragging_ || !event.LeftIsDown())
        return;
    drag_point_ = event.GetPosition();
    DragScroll();
    // Held beyond the window, the text keeps coming while the button is
    // down, the mouse still.
    const wxSize client = GetClientSize();
    if (drag_point_.y < 0 || drag_point_.y >= client.y || drag_point_.x < 0 || drag_point_.x >= client.x) {
        if (!drag_timer_.IsRunning())
            drag_timer_.Start(kDragScrollMilliseconds);
    } else {
        drag_timer_.Stop();
    }
}

void TextView::DragScroll()
{
    // Dragged beyond the window, the text comes along, a line at a time.
    if (drag_point_.y < 0)
        ScrollToLine(static_cast<long long>(top_line_) - 1);
    else if (drag_point_.y >= GetClientSize().y)
        ScrollToLine(static_cast<long long>(top_line_) + 1);
    DragTo(HitTest(drag_point_));
}

void TextView::OnLeftUp(wxMouseEvent& event)
{
    dragging_ = false;
    drag_timer_.Stop();
    if (HasCapture())
        ReleaseMouse();
    event.Skip();
}

void TextView::OnLeftDoubleClick(wxMouseEvent& event)
{
    // The toolkit gives the second press as this alone: a drag goes on
    // from it too.
    SetFocus();
    preferred_x_ = -1;
    double_clicked_ = true;
    double_click_time_ = event.GetTimestamp();
    double_click_point_ = event.GetPosition();
    SelectUnit(HitTest(event.GetPosition()), Granularity::kWords);
    dragging_ = true;
    drag_point_ = event.GetPosition();
    if (!HasCapture())
        CaptureMouse();
}

void TextView::SelectUnit(Offset at, Granularity granularity)
{
    // The word (or the blanks between words) or the line, without its
    // line break, with the caret at its start, as the toolkit's field
    // selects them.
    granularity_ = granularity;
    Offset start = at;
    Offset end = at;
    if (granularity == Granularity::kWords) {
        WordUnit(at, &start, &end);
    } else if (granularity == Granularity::kLines) {
        const std::size_t line = doc_.LineOf(at);
        start = doc_.LineStart(line);
        end = doc_.LineEnd(line);
    }
    unit_from_ = std::min(start, end);
    unit_to_ = std::max(start, end);
    caret_ = start;
    anchor_ = end;
    SelectionChanged();
    EnsureCaretVisible();
    Refresh();
}

void TextView::DragTo(Offset at)
{
    if (granularity_ == Granularity::kCharacters) {
        MoveCaret(at, true);
        return;
    }
    // By words or lines: the first unit and the one at the pointer, and
    // all between, with the caret at the start.
    Offset start = at;
    Offset end = at;
    if (granularity_ == Granularity::kWords) {
        WordUnit(at, &start, &end);
    } else {
        const std::size_t line = doc_.LineOf(at);
        start = doc_.LineStart(line);
        end = doc_.LineEnd(line);
    }
    caret_ = std::min({unit_from_, start, end});
    anchor_ = std::max({unit_to_, start, end});
    SelectionChanged();
    EnsureVisible(at);
    Refresh();
}

void TextView::OnMiddleDown(wxMouseEvent& event)
{
    // The primary selection goes in where the middle button points; the
    // caret and the selection stay on their text. The field's own
    // selection pasted into itself goes nowhere inside it.
    SetFocus();
    const Offset at = HitTest(event.GetPosition());
    const bool own = primary_offer_ && OfferedSelection(SelectionKind::kPrimary) == primary_offer_;
    if (own && at >= std::min(caret_, anchor_) && at < std::max(caret_, anchor_))
        return;
    PasteInto(SelectionKind::kPrimary, at, at, false);
}

void TextView::OnContextMenu(wxContextMenuEvent& event)
{
    SetFocus();
    wxMenu menu;
    menu.Append(wxID_CUT, "Cu&t");
    menu.Append(wxID_COPY, "&Copy");
    menu.Append(wxID_PASTE, "&Paste");
    menu.Append(wxID_DELETE, "&Delete");
    menu.AppendSeparator();
    menu.Append(wxID_SELECTALL, "Select &All");
    menu.Enable(wxID_CUT, CanCut());
    menu.Enable(wxID_COPY, CanCopy());
    menu.Enable(wxID_PASTE, CanPaste());
    menu.Enable(wxID_DELETE, CanCut());
    menu.Enable(wxID_SELECTALL, doc_.Size() > 0);
    // From the keyboard, the menu opens below the caret's line, right of
    // the character after the caret, as the toolkit's field opens it; that
    // place kept inside the window.
    wxPoint at;
    if (event.GetPosition() == wxDefaultPosition) {
        const Offset next = caret_ < doc_.LineEnd(doc_.LineOf(caret_)) ? NextStop(caret_) : caret_;
        const wxSize client = GetClientSize();
        at = wxPoint(std::min(std::max(PointOf(next).x, 0), client.x),
                     std::min(std::max(PointOf(caret_).y + line_height_, 0), client.y));
    } else {
        at = ScreenToClient(event.GetPosition());
    }
    PopupMenu(&menu, at);
}
