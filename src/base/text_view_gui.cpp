#include "base/text_view_gui.h"

#include "base/text_view_access_gui.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/settings.h>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace {

constexpr int kTabColumns = 8;
constexpr int kMargin = 2;
// Layouts kept for the lines drawn last.
constexpr std::size_t kLayoutsKept = 1024;

bool IsWordByte(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x80 || u == '_' || (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

int ClampToInt(long long value) { return static_cast<int>(std::min<long long>(std::max(value, 0LL), INT_MAX)); }

} // namespace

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
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { dragging_ = false; });
    Bind(wxEVT_MOUSEWHEEL, &TextView::OnWheel, this);
    Bind(wxEVT_SET_FOCUS, &TextView::OnFocus, this);
    Bind(wxEVT_KILL_FOCUS, &TextView::OnFocus, this);
    UpdateScrollbars();
    access_ = std::make_unique<TextViewAccess>(*this);
}

TextView::~TextView() = default;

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

void TextView::Copy()
{
    if (!CanCopy() || !wxTheClipboard->Open())
        return;
    wxTheClipboard->SetData(new wxTextDataObject(GetStringSelection()));
    wxTheClipboard->Close();
}

void TextView::Cut()
{
    if (!CanCut())
        return;
    Copy();
    ReplaceSelection(std::string());
}

void TextView::Paste()
{
    if (!wxTheClipboard->Open())
        return;
    wxTextDataObject data;
    const bool got = (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT)) &&
                     wxTheClipboard->GetData(data);
    wxTheClipboard->Close();
    if (got)
        ReplaceSelection(BytesOfTypedText(data.GetText()));
}

bool TextView::SetFont(const wxFont& font)
{
    const bool changed = wxWindow::SetFont(font);
    MeasureFont();
    TextChanged();
    return changed;
}

void TextView::ReplaceSelection(const std::string& bytes)
{
    const Offset from = std::min(caret_, anchor_);
    if (access_)
        access_->Replacing(from, std::max(caret_, anchor_));
    doc_.Erase(from, std::max(caret_, anchor_));
    doc_.Insert(from, bytes);
    caret_ = anchor_ = from + bytes.size();
    modified_ = true;
    TextChanged();
    EnsureCaretVisible();
    if (access_)
        access_->Replaced(from, bytes.size());
}

void TextView::DeleteRange(Offset from, Offset to)
{
    if (from >= to)
        return;
    anchor_ = from;
    caret_ = to;
    ReplaceSelection(std::string());
}

void TextView::TextChanged()
{
    ++version_;
    preferred_x_ = -1;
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
}

const TextView::LineLayout& TextView::Layout(std::size_t line)
{
    if (layouts_version_ != version_ || layouts_.size() > kLayoutsKept) {
        layouts_.clear();
        layouts_version_ = version_;
    }
    auto found = layouts_.find(line);
    if (found != layouts_.end())
        return found->second;
    LineLayout layout;
    layout.start = doc_.LineStart(line);
    layout.end = doc_.LineEnd(line);
    const std::string bytes = doc_.Bytes(layout.start, layout.end);
    std::wstring drawn;
    drawn.reserve(bytes.size());
    std::vector<std::size_t> index; // of each stop in drawn
    for (std::size_t i = 0; i < bytes.size();) {
        layout.stops.push_back(layout.start + i);
        index.push_back(drawn.size());
        if (bytes[i] == '\t') {
            drawn.append(kTabColumns - drawn.size() % kTabColumns, L' ');
            ++i;
            continue;
        }
        char32_t code = 0;
        i += DecodeTextCharacter(bytes.data() + i, bytes.size() - i, &code);
        // Control characters show as a question mark of the font (a mark
        // of another font would be taller than the line).
        if (code < 0x20 || (code >= 0x7F && code < 0xA0))
            code = '?';
        drawn.push_back(static_cast<wchar_t>(code));
    }
    layout.stops.push_back(layout.end);
    index.push_back(drawn.size());
    layout.drawn = wxString(drawn);
    wxArrayInt widths;
    if (!drawn.empty()) {
        wxClientDC dc(this);
        dc.SetFont(GetFont());
        dc.GetPartialTextExtents(layout.drawn, widths);
    }
    layout.x.resize(index.size());
    layout.index = index;
    for (std::size_t k = 0; k < index.size(); ++k)
        layout.x[k] = index[k] == 0 || widths.empty() ? 0 : widths[static_cast<int>(index[k] - 1)];
    widest_drawn_ = std::max(widest_drawn_, layout.x.back());
    return layouts_.emplace(line, std::move(layout)).first->second;
}

int TextView::XOf(const LineLayout& layout, Offset at) const
{
    auto it = std::upper_bound(layout.stops.begin(), layout.stops.end(), at);
    const std::size_t k = it == layout.stops.begin() ? 0 : static_cast<std::size_t>(it - layout.stops.begin() - 1);
    return layout.x[k];
}

TextView::Offset TextView::StopNearest(const LineLayout& layout, int x) const
{
    auto it = std::lower_bound(layout.x.begin(), layout.x.end(), x);
    if (it == layout.x.end())
        return layout.stops.back();
    std::size_t k = static_cast<std::size_t>(it - layout.x.begin());
    if (k > 0 && x - layout.x[k - 1] < layout.x[k] - x)
        --k;
    return layout.stops[k];
}

int TextView::TextLeft() const { return kMargin - x_offset_; }

int TextView::PageLines() const { return std::max(1, GetClientSize().y / line_height_); }

int TextView::ContentWidth() const
{
    const long long estimate = static_cast<long long>(doc_.LongestLine()) * char_width_;
    return ClampToInt(std::max<long long>(estimate, widest_drawn_) + 2 * kMargin + char_width_);
}

TextView::Offset TextView::HitTest(const wxPoint& point)
{
    long long line = static_cast<long long>(top_line_) + (point.y < 0 ? -1 : point.y / line_height_);
    line = std::min<long long>(std::max(line, 0LL), static_cast<long long>(doc_.LineCount()) - 1);
    return StopNearest(Layout(static_cast<std::size_t>(line)), point.x - TextLeft());
}

wxPoint TextView::PointOf(Offset at)
{
    const std::size_t line = doc_.LineOf(at);
    const long long y = (static_cast<long long>(line) - static_cast<long long>(top_line_)) * line_height_;
    return wxPoint(TextLeft() + XOf(Layout(line), at), static_cast<int>(std::max<long long>(std::min<long long>(y, INT_MAX), INT_MIN)));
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

void TextView::EnsureCaretVisible()
{
    const std::size_t line = doc_.LineOf(caret_);
    const int page = PageLines();
    if (line < top_line_)
        ScrollToLine(static_cast<long long>(line));
    else if (line >= top_line_ + static_cast<std::size_t>(page))
        ScrollToLine(static_cast<long long>(line) - page + 1);
    const int x = XOf(Layout(line), caret_);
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

void TextView::DrawLine(wxDC& dc, std::size_t line, int y, Offset sel_from, Offset sel_to)
{
    const LineLayout& layout = Layout(line);
    const int left = TextLeft();
    const int width = GetClientSize().x;
    // Only the characters inside the window are drawn.
    auto first = std::upper_bound(layout.x.begin(), layout.x.end(), -left) - layout.x.begin();
    const std::size_t k0 = first > 0 ? static_cast<std::size_t>(first - 1) : 0;
    const std::size_t k1 = std::min(layout.x.size() - 1, static_cast<std::size_t>(std::lower_bound(layout.x.begin(), layout.x.end(), width - left) - layout.x.begin()));
    const wxString part = layout.drawn.Mid(layout.index[k0], layout.index[k1] - layout.index[k0]);

    const bool covers_end = line + 1 < doc_.LineCount() && sel_from <= layout.end && sel_to > layout.end;
    const Offset a = std::max(sel_from, layout.start);
    const Offset b = std::min(sel_to, layout.end);
    wxRect selected;
    if (a < b || covers_end) {
        const int xa = left + XOf(layout, a);
        const int xb = left + (a < b ? XOf(layout, b) : XOf(layout, a)) + (covers_end ? char_width_ / 2 + 1 : 0);
        selected = wxRect(xa, y, xb - xa, line_height_);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)));
        dc.DrawRectangle(selected);
    }
    dc.SetTextForeground(GetForegroundColour());
    dc.DrawText(part, left + layout.x[k0], y);
    if (!selected.IsEmpty() && a < b) {
        wxDCClipper clip(dc, selected);
        dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT));
        dc.DrawText(part, left + layout.x[k0], y);
    }
}

void TextView::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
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
            const int x = TextLeft() + XOf(Layout(line), caret_);
            const int y = static_cast<int>(line - top_line_) * line_height_;
            dc.SetPen(wxPen(GetForegroundColour()));
            dc.DrawLine(x, y, x, y + line_height_);
        }
    }
    // Lines drawn for the first time may be wider than the scroll range
    // knew: it is set once the drawing is done.
    if (ContentWidth() != scrolled_width_)
        CallAfter([this] { UpdateScrollbars(); });
}

void TextView::OnFocus(wxFocusEvent& event)
{
    Refresh();
    event.Skip();
}

// ---- keys ----

TextView::Offset TextView::WordEnd(Offset at) const
{
    const Offset end = doc_.LineEnd(doc_.LineOf(at));
    if (at >= end)
        return doc_.NextCharacter(at);
    const std::string bytes = doc_.Bytes(at, end);
    std::size_t i = 0;
    while (i < bytes.size() && !IsWordByte(bytes[i]))
        ++i;
    while (i < bytes.size() && IsWordByte(bytes[i]))
        ++i;
    return at + i;
}

TextView::Offset TextView::WordStart(Offset at) const
{
    const Offset start = doc_.LineStart(doc_.LineOf(at));
    if (at <= start)
        return doc_.PreviousCharacter(at);
    const std::string bytes = doc_.Bytes(start, at);
    std::size_t i = bytes.size();
    while (i > 0 && !IsWordByte(bytes[i - 1]))
        --i;
    while (i > 0 && IsWordByte(bytes[i - 1]))
        --i;
    return start + i;
}

void TextView::OnKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    const bool shift = event.ShiftDown();
    const bool ctrl = event.ControlDown() && !event.AltDown();
    const Offset sel_from = std::min(caret_, anchor_);
    const Offset sel_to = std::max(caret_, anchor_);
    const bool selection = sel_from != sel_to;
    auto vertical = [&](long long lines) {
        const std::size_t line = doc_.LineOf(caret_);
        if (preferred_x_ < 0)
            preferred_x_ = XOf(Layout(line), caret_);
        const long long last = static_cast<long long>(doc_.LineCount()) - 1;
        const long long target = static_cast<long long>(line) + lines;
        const int keep = preferred_x_;
        if (target < 0)
            MoveCaret(0, shift);
        else if (target > last)
            MoveCaret(doc_.Size(), shift);
        else
            MoveCaret(StopNearest(Layout(static_cast<std::size_t>(target)), keep), shift);
        preferred_x_ = keep;
    };
    if (key != WXK_UP && key != WXK_DOWN && key != WXK_PAGEUP && key != WXK_PAGEDOWN && key != WXK_NUMPAD_UP &&
        key != WXK_NUMPAD_DOWN && key != WXK_SHIFT)
        preferred_x_ = -1;
    switch (key) {
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
        if (selection && !shift)
            MoveCaret(sel_from, false);
        else
            MoveCaret(ctrl ? WordStart(caret_) : doc_.PreviousCharacter(caret_), shift);
        return;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
        if (selection && !shift)
            MoveCaret(sel_to, false);
        else
            MoveCaret(ctrl ? WordEnd(caret_) : doc_.NextCharacter(caret_), shift);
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
        MoveCaret(ctrl ? 0 : doc_.LineStart(doc_.LineOf(caret_)), shift);
        return;
    case WXK_END:
    case WXK_NUMPAD_END:
        MoveCaret(ctrl ? doc_.Size() : doc_.LineEnd(doc_.LineOf(caret_)), shift);
        return;
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE:
        if (shift && !ctrl)
            Cut();
        else if (selection)
            ReplaceSelection(std::string());
        else
            DeleteRange(caret_, ctrl ? WordEnd(caret_) : doc_.NextCharacter(caret_));
        return;
    case WXK_BACK:
        if (selection)
            ReplaceSelection(std::string());
        else
            DeleteRange(ctrl ? WordStart(caret_) : doc_.PreviousCharacter(caret_), caret_);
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
    if ((event.ControlDown() && !event.AltDown()) || c == WXK_NONE) {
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
    MoveCaret(HitTest(event.GetPosition()), event.ShiftDown());
    dragging_ = true;
    if (!HasCapture())
        CaptureMouse();
}

void TextView::OnMotion(wxMouseEvent& event)
{
    if (!dragging_ || !event.LeftIsDown())
        return;
    const wxPoint point = event.GetPosition();
    // Dragged beyond the window, the text comes along, a line at a time.
    if (point.y < 0)
        ScrollToLine(static_cast<long long>(top_line_) - 1);
    else if (point.y >= GetClientSize().y)
        ScrollToLine(static_cast<long long>(top_line_) + 1);
    MoveCaret(HitTest(point), true);
}

void TextView::OnLeftUp(wxMouseEvent& event)
{
    dragging_ = false;
    if (HasCapture())
        ReleaseMouse();
    event.Skip();
}

void TextView::OnLeftDoubleClick(wxMouseEvent& event)
{
    const Offset at = HitTest(event.GetPosition());
    const std::size_t line = doc_.LineOf(at);
    const Offset start = doc_.LineStart(line);
    const std::string bytes = doc_.Bytes(start, doc_.LineEnd(line));
    std::size_t from = static_cast<std::size_t>(at - start);
    std::size_t to = from;
    if (to < bytes.size() && IsWordByte(bytes[to])) {
        while (from > 0 && IsWordByte(bytes[from - 1]))
            --from;
        while (to < bytes.size() && IsWordByte(bytes[to]))
            ++to;
        anchor_ = start + from;
        caret_ = start + to;
    } else {
        anchor_ = at;
        caret_ = doc_.NextCharacter(at);
    }
    EnsureCaretVisible();
    Refresh();
}
