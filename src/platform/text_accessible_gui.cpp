// The accessible object of a self-drawn text window on GTK: a type derived
// from the accessible of the toolkit's containers (a window's drawing area
// is one) with ATK's text and editable-text interfaces, answered by the
// window's AccessibleTextSource. The widget hands it out through its
// class's get_accessible, replaced once for the drawing area's class: a
// widget bound to a source gets this object, every other widget what its
// class gave before.
#include "platform/text_accessible.h"

#include <wx/window.h>

#include <atk/atk.h>
#include <gtk/gtk-a11y.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

struct TextAccessibleBinding {
    GtkWidget* widget = nullptr;
    AccessibleTextSource* source = nullptr;
    AtkObject* accessible = nullptr; // made when a tool first asks for it
    bool read = false;               // a tool has asked the text something
    std::string name;                // the last name handed out
};

namespace {

GQuark BindingQuark()
{
    static const GQuark quark = g_quark_from_static_string("queltan-text-accessible");
    return quark;
}

TextAccessibleBinding* BindingOfWidget(GtkWidget* widget)
{
    return widget ? static_cast<TextAccessibleBinding*>(g_object_get_qdata(G_OBJECT(widget), BindingQuark())) : nullptr;
}

// The binding of an object of ours whose widget is still bound to it.
TextAccessibleBinding* BindingOf(gpointer accessible)
{
    TextAccessibleBinding* b = BindingOfWidget(gtk_accessible_get_widget(GTK_ACCESSIBLE(accessible)));
    return b && b->accessible == accessible && b->source ? b : nullptr;
}

// The source, noting that a tool reads the text.
AccessibleTextSource* ReadSource(gpointer accessible)
{
    TextAccessibleBinding* b = BindingOf(accessible);
    if (!b)
        return nullptr;
    b->read = true;
    return b->source;
}

gint ToInt(long value) { return static_cast<gint>(std::clamp<long>(value, INT_MIN, INT_MAX)); }

gchar* Copied(const std::string& text) { return g_strndup(text.data(), text.size()); }

// ---- the text interface ----

gchar* GetText(AtkText* text, gint start, gint end)
{
    AccessibleTextSource* s = ReadSource(text);
    return Copied(s ? s->TextBetween(start, end) : std::string());
}

gunichar GetCharacterAtOffset(AtkText* text, gint offset)
{
    AccessibleTextSource* s = ReadSource(text);
    if (!s || offset < 0)
        return 0;
    const std::string c = s->TextBetween(offset, static_cast<long>(offset) + 1);
    return c.empty() ? 0 : g_utf8_get_char_validated(c.c_str(), static_cast<gssize>(c.size()));
}

gint GetCaretOffset(AtkText* text)
{
    AccessibleTextSource* s = ReadSource(text);
    return s ? ToInt(s->CaretPosition()) : 0;
}

gboolean SetCaretOffset(AtkText* text, gint offset)
{
    AccessibleTextSource* s = ReadSource(text);
    if (!s)
        return FALSE;
    s->SelectRange(offset, offset);
    return TRUE;
}

gint GetCharacterCount(AtkText* text)
{
    AccessibleTextSource* s = ReadSource(text);
    return s ? ToInt(s->CharacterCount()) : 0;
}

// The text of the characters [start, end), handed out with its bounds.
gchar* Span(AccessibleTextSource& s, long start, long end, gint* start_offset, gint* end_offset)
{
    *start_offset = ToInt(start);
    *end_offset = ToInt(end);
    return Copied(s.TextBetween(start, end));
}

// The toolkit's own text field's steps over words, which its answers to a
// tool are made of: to the next place where a word ends (starts), or the
// place before; a step that finds none does not move.
struct Words {
    AccessibleTextSource& s;
    long count;
    bool Starts(long at) { return s.IsWordEdge(at, false); }
    bool Ends(long at) { return s.IsWordEdge(at, true); }
    bool Inside(long at) { return s.InsideWord(at); }
    void ForwardEnd(long& at)
    {
        const long next = s.NextWordEdge(at, true, true);
        if (next >= 0)
            at = next;
    }
    void BackwardStart(long& at)
    {
        const long before = s.NextWordEdge(at, false, false);
        if (before >= 0)
            at = before;
    }
    // On to the next word's start (or the end of the text), or back to
    // the last word's end (or the start of the text), unless at one.
    void OnToStart(long& at)
    {
        if (Starts(at))
            return;
        const long next = s.NextWordEdge(at, false, true);
        at = next >= 0 ? next : count;
    }
    void BackToEnd(long& at)
    {
        if (Ends(at))
            return;
        const long before = s.NextWordEdge(at, true, false);
        at = before >= 0 ? before : 0;
    }
};

enum class Side { kBefore, kAt, kAfter };

// The word, or the line, at offset, or the one before or after it, by
// boundary: from a word's start to the next (the blanks after it with
// it), from a word's end to the next (the blanks before it), a line with
// its line break, or from the line break before it to its end.
gchar* UnitText(AtkText* text, gint offset, AtkTextBoundary boundary, Side side, gint* start_offset, gint* end_offset)
{
    *start_offset = *end_offset = 0;
    AccessibleTextSource* s = ReadSource(text);
    if (!s)
        return g_strdup("");
    const long count = s->CharacterCount();
    const long at = std::clamp<long>(offset, 0, count);
    long start = at;
    long end = at;
    Words w{*s, count};
    switch (boundary) {
    case ATK_TEXT_BOUNDARY_CHAR:
        if (side == Side::kBefore)
            start = std::max(at - 1, 0L);
        else if (side == Side::kAt)
            end = std::min(at + 1, count);
        else {
            start = std::min(at + 1, count);
            end = std::min(at + 2, count);
        }
        break;
    case ATK_TEXT_BOUNDARY_WORD_START:
        if (side == Side::kBefore) {
            if (!w.Starts(start))
                w.BackwardStart(start);
            end = start;
            w.BackwardStart(start);
        } else if (side == Side::kAt) {
            if (!w.Starts(start))
                w.BackwardStart(start);
            if (w.Inside(end))
                w.ForwardEnd(end);
            w.OnToStart(end);
        } else {
            if (w.Inside(end))
                w.ForwardEnd(end);
            w.OnToStart(end);
            start = end;
            if (end < count) {
                w.ForwardEnd(end);
                w.OnToStart(end);
            }
        }
        break;
    case ATK_TEXT_BOUNDARY_WORD_END:
        if (side == Side::kAfter) {
            w.ForwardEnd(end);
            start = end;
            if (end < count)
                w.ForwardEnd(end);
            break;
        }
        if (w.Inside(start) && !w.Starts(start))
            w.BackwardStart(start);
        w.BackToEnd(start);
        if (side == Side::kAt) {
            w.ForwardEnd(end);
        } else {
            end = start;
            w.BackwardStart(start);
            w.BackToEnd(start);
        }
        break;
    case ATK_TEXT_BOUNDARY_LINE_END: {
        long line = 0, line_end = 0, next = 0;
        s->LineAround(at, &line, &line_end, &next);
        // The end of the line before (the start of the text for the first).
        auto end_before = [&](long line_start) {
            long before = 0, before_end = 0, unused = 0;
            if (line_start == 0)
                return 0L;
            s->LineAround(line_start - 1, &before, &before_end, &unused);
            return before_end;
        };
        if (side == Side::kBefore) {
            end = end_before(line);
            start = 0;
            if (line > 0) {
                long before = 0, unused = 0, unused_next = 0;
                s->LineAround(line - 1, &before, &unused, &unused_next);
                start = end_before(before);
            }
        } else if (side == Side::kAt) {
            start = end_before(line);
            end = line_end;
        } else {
            // To the next line's end; the last line has none.
            start = end = line_end;
            long after = 0, unused = 0;
            if (next > line_end)
                s->LineAround(next, &after, &end, &unused);
        }
        break;
    }
    default: {
        // By lines (sentences too): a line with its line break.
        long line = 0, line_end = 0, next = 0;
        s->LineAround(at, &line, &line_end, &next);
        if (side == Side::kBefore) {
            start = end = line;
            long unused = 0, unused_next = 0;
            if (line > 0)
                s->LineAround(line - 1, &start, &unused, &unused_next);
        } else if (side == Side::kAt) {
            start = line;
            end = next;
        } else {
            start = next;
            long unused = 0, after_next = next;
            if (next < count)
                s->LineAround(next, &unused, &unused, &after_next);
            end = after_next;
        }
        break;
    }
    }
    return Span(*s, start, end, start_offset, end_offset);
}

gchar* GetTextAtOffset(AtkText* text, gint offset, AtkTextBoundary boundary, gint* start, gint* end)
{
    return UnitText(text, offset, boundary, Side::kAt, start, end);
}

gchar* GetTextBeforeOffset(AtkText* text, gint offset, AtkTextBoundary boundary, gint* start, gint* end)
{
    return UnitText(text, offset, boundary, Side::kBefore, start, end);
}

gchar* GetTextAfterOffset(AtkText* text, gint offset, AtkTextBoundary boundary, gint* start, gint* end)
{
    return UnitText(text, offset, boundary, Side::kAfter, start, end);
}

// A word is taken from its start to the next one's, a line with its line
// break, as the toolkit's field answers.
gchar* GetStringAtOffset(AtkText* text, gint offset, AtkTextGranularity granularity, gint* start, gint* end)
{
    const AtkTextBoundary boundary = granularity == ATK_TEXT_GRANULARITY_CHAR   ? ATK_TEXT_BOUNDARY_CHAR
                                     : granularity == ATK_TEXT_GRANULARITY_WORD ? ATK_TEXT_BOUNDARY_WORD_START
                                                                                : ATK_TEXT_BOUNDARY_LINE_START;
    return UnitText(text, offset, boundary, Side::kAt, start, end);
}

// Screen coordinates into those a tool asked for: of the screen, or of the
// field's top-level window.
void ToCoordinates(AtkText* text, AtkCoordType coords, gint* x, gint* y)
{
    if (coords != ATK_XY_WINDOW)
        return;
    GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(text));
    GdkWindow* window = widget ? gtk_widget_get_window(widget) : nullptr;
    if (!window)
        return;
    gint left = 0;
    gint top = 0;
    gdk_window_get_origin(gdk_window_get_toplevel(window), &left, &top);
    *x -= left;
    *y -= top;
}

void GetCharacterExtents(AtkText* text, gint offset, gint* x, gint* y, gint* width, gint* height, AtkCoordType coords)
{
    gint box[4] = {-1, -1, 0, 0};
    AccessibleTextSource* s = ReadSource(text);
    if (s && s->CharacterBox(offset, &box[0], &box[1], &box[2], &box[3]))
        ToCoordinates(text, coords, &box[0], &box[1]);
    if (x) *x = box[0];
    if (y) *y = box[1];
    if (width) *width = box[2];
    if (height) *height = box[3];
}

gint GetOffsetAtPoint(AtkText* text, gint x, gint y, AtkCoordType coords)
{
    AccessibleTextSource* s = ReadSource(text);
    if (!s)
        return -1;
    // The point on the screen: a window's origin added back.
    gint origin_x = 0;
    gint origin_y = 0;
    ToCoordinates(text, coords, &origin_x, &origin_y);
    return ToInt(s->CharacterAtPoint(x - origin_x, y - origin_y));
}

gint GetNSelections(AtkText* text)
{
    AccessibleTextSource* s = ReadSource(text);
    long from = 0;
    long to = 0;
    if (s)
        s->SelectionRange(&from, &to);
    return from < to ? 1 : 0;
}

// The text of the selection is not handed out with its bounds: the
// accessibility bus asks only for the bounds, and a selection of a whole
// listing would be read whole for nothing. A tool reads it through
// get_text.
gchar* GetSelection(AtkText* text, gint selection_num, gint* start, gint* end)
{
    *start = *end = 0;
    AccessibleTextSource* s = ReadSource(text);
    if (!s || selection_num != 0)
        return nullptr;
    long from = 0;
    long to = 0;
    s->SelectionRange(&from, &to);
    if (from >= to)
        return nullptr;
    *start = ToInt(from);
    *end = ToInt(to);
    return g_strdup("");
}

gboolean SetSelection(AtkText* text, gint selection_num, gint start, gint end)
{
    AccessibleTextSource* s = ReadSource(text);
    if (!s || selection_num != 0)
        return FALSE;
    s->SelectRange(start, end);
    return TRUE;
}

gboolean AddSelection(AtkText* text, gint start, gint end)
{
    // One selection at most, as a text field has.
    if (GetNSelections(text) > 0)
        return FALSE;
    return SetSelection(text, 0, start, end);
}

gboolean RemoveSelection(AtkText* text, gint selection_num)
{
    AccessibleTextSource* s = ReadSource(text);
    if (!s || selection_num != 0 || GetNSelections(text) == 0)
        return FALSE;
    const long caret = s->CaretPosition();
    s->SelectRange(caret, caret);
    return TRUE;
}

void InitText(gpointer interface, gpointer)
{
    auto* iface = static_cast<AtkTextIface*>(interface);
    iface->get_text = GetText;
    iface->get_character_at_offset = GetCharacterAtOffset;
    iface->get_text_at_offset = GetTextAtOffset;
    iface->get_text_before_offset = GetTextBeforeOffset;
    iface->get_text_after_offset = GetTextAfterOffset;
    iface->get_string_at_offset = GetStringAtOffset;
    iface->get_caret_offset = GetCaretOffset;
    iface->set_caret_offset = SetCaretOffset;
    iface->get_character_count = GetCharacterCount;
    iface->get_character_extents = GetCharacterExtents;
    iface->get_offset_at_point = GetOffsetAtPoint;
    iface->get_n_selections = GetNSelections;
    iface->get_selection = GetSelection;
    iface->add_selection = AddSelection;
    iface->remove_selection = RemoveSelection;
    iface->set_selection = SetSelection;
}

// ---- the editable-text interface: the window's own edits ----

void SetTextContents(AtkEditableText* text, const gchar* string)
{
    if (AccessibleTextSource* s = ReadSource(text))
        s->ReplaceRange(0, s->CharacterCount(), string ? string : "");
}

void InsertText(AtkEditableText* text, const gchar* string, gint length, gint* position)
{
    AccessibleTextSource* s = ReadSource(text);
    if (!s || !string || !position)
        return;
    const std::string inserted(string, length < 0 ? std::strlen(string) : static_cast<std::size_t>(length));
    s->ReplaceRange(*position, *position, inserted);
    *position += ToInt(g_utf8_strlen(inserted.data(), static_cast<gssize>(inserted.size())));
}

void DeleteText(AtkEditableText* text, gint start, gint end)
{
    if (AccessibleTextSource* s = ReadSource(text))
        s->ReplaceRange(start, end, std::string());
}

void CopyText(AtkEditableText* text, gint start, gint end)
{
    if (AccessibleTextSource* s = ReadSource(text))
        s->CopyRange(start, end);
}

void CutText(AtkEditableText* text, gint start, gint end)
{
    if (AccessibleTextSource* s = ReadSource(text))
        s->CutRange(start, end);
}

void PasteText(AtkEditableText* text, gint position)
{
    if (AccessibleTextSource* s = ReadSource(text))
        s->PasteAt(position);
}

void InitEditableText(gpointer interface, gpointer)
{
    auto* iface = static_cast<AtkEditableTextIface*>(interface);
    iface->set_text_contents = SetTextContents;
    iface->insert_text = InsertText;
    iface->delete_text = DeleteText;
    iface->copy_text = CopyText;
    iface->cut_text = CutText;
    iface->paste_text = PasteText;
}

// ---- the object ----

gpointer parent_class = nullptr;

void Initialize(AtkObject* object, gpointer data)
{
    ATK_OBJECT_CLASS(parent_class)->initialize(object, data);
    object->role = ATK_ROLE_TEXT;
}

const gchar* GetName(AtkObject* object)
{
    const gchar* own = ATK_OBJECT_CLASS(parent_class)->get_name(object);
    if (own && *own)
        return own;
    TextAccessibleBinding* b = BindingOf(object);
    if (!b)
        return own;
    b->name = b->source->AccessibleName();
    return b->name.empty() ? own : b->name.c_str();
}

AtkStateSet* RefStateSet(AtkObject* object)
{
    AtkStateSet* states = ATK_OBJECT_CLASS(parent_class)->ref_state_set(object);
    if (BindingOf(object)) {
        atk_state_set_add_state(states, ATK_STATE_EDITABLE);
        atk_state_set_add_state(states, ATK_STATE_MULTI_LINE);
        atk_state_set_add_state(states, ATK_STATE_SELECTABLE_TEXT);
    }
    return states;
}

void ClassInit(gpointer klass, gpointer)
{
    parent_class = g_type_class_peek_parent(klass);
    AtkObjectClass* object_class = ATK_OBJECT_CLASS(klass);
    object_class->initialize = Initialize;
    object_class->get_name = GetName;
    object_class->ref_state_set = RefStateSet;
}

GType TextAccessibleType()
{
    static GType type = 0;
    if (type)
        return type;
    GTypeQuery parent{};
    g_type_query(GTK_TYPE_CONTAINER_ACCESSIBLE, &parent);
    type = g_type_register_static_simple(GTK_TYPE_CONTAINER_ACCESSIBLE, "QueltanTextAccessible", parent.class_size,
                                         ClassInit, parent.instance_size, nullptr, GTypeFlags(0));
    const GInterfaceInfo text{InitText, nullptr, nullptr};
    g_type_add_interface_static(type, ATK_TYPE_TEXT, &text);
    const GInterfaceInfo editable{InitEditableText, nullptr, nullptr};
    g_type_add_interface_static(type, ATK_TYPE_EDITABLE_TEXT, &editable);
    return type;
}

// ---- handing it out ----

using GetAccessible = AtkObject* (*)(GtkWidget*);

// The widget classes whose get_accessible was replaced, with the one they had.
struct Replaced {
    GType type;
    GetAccessible before;
};
std::vector<Replaced>& ReplacedClasses()
{
    static std::vector<Replaced> classes;
    return classes;
}

AtkObject* GetAccessibleOfBound(GtkWidget* widget)
{
    TextAccessibleBinding* b = BindingOfWidget(widget);
    if (b && b->source) {
        if (!b->accessible) {
            b->accessible = ATK_OBJECT(g_object_new(TextAccessibleType(), "widget", widget, nullptr));
            atk_object_initialize(b->accessible, widget);
        }
        return b->accessible;
    }
    for (GType t = G_OBJECT_TYPE(widget); t; t = g_type_parent(t))
        for (const Replaced& r : ReplacedClasses())
            if (r.type == t)
                return r.before(widget);
    return nullptr;
}

} // namespace

TextAccessibility::TextAccessibility(wxWindow* window, AccessibleTextSource* source)
{
    // The drawing area, which takes the focus; the widget of the window is
    // its scrolled frame.
    GtkWidget* widget = window ? window->m_wxwindow : nullptr;
    if (!widget || !GTK_IS_CONTAINER(widget))
        return;
    GtkWidgetClass* klass = GTK_WIDGET_GET_CLASS(widget);
    if (klass->get_accessible != GetAccessibleOfBound) {
        ReplacedClasses().push_back({G_OBJECT_TYPE(widget), klass->get_accessible});
        klass->get_accessible = GetAccessibleOfBound;
    }
    binding_ = new TextAccessibleBinding;
    binding_->widget = widget;
    binding_->source = source;
    g_object_set_qdata(G_OBJECT(widget), BindingQuark(), binding_);
}

TextAccessibility::~TextAccessibility()
{
    if (!binding_)
        return;
    g_object_set_qdata(G_OBJECT(binding_->widget), BindingQuark(), nullptr);
    if (binding_->accessible) {
        // A tool may hold the object longer: it then answers as an object
        // of no widget.
        gtk_accessible_set_widget(GTK_ACCESSIBLE(binding_->accessible), nullptr);
        g_object_unref(binding_->accessible);
    }
    delete binding_;
}

bool TextAccessibility::InUse() const { return binding_ && binding_->accessible && binding_->read; }

void TextAccessibility::TextInserted(long at, long count)
{
    if (InUse() && count > 0)
        g_signal_emit_by_name(binding_->accessible, "text-changed::insert", ToInt(at), ToInt(count));
}

void TextAccessibility::TextRemoved(long at, long count)
{
    if (InUse() && count > 0)
        g_signal_emit_by_name(binding_->accessible, "text-changed::delete", ToInt(at), ToInt(count));
}

void TextAccessibility::TextReplaced()
{
    if (InUse())
        g_signal_emit_by_name(binding_->accessible, "visible-data-changed");
}

void TextAccessibility::CaretMoved(long at)
{
    if (InUse())
        g_signal_emit_by_name(binding_->accessible, "text-caret-moved", ToInt(at));
}

void TextAccessibility::SelectionChanged()
{
    if (InUse())
        g_signal_emit_by_name(binding_->accessible, "text-selection-changed");
}
