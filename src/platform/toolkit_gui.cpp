#include "platform/toolkit.h"

#include <wx/dc.h>
#include <wx/fontutil.h>
#include <wx/graphics.h>
#include <wx/gtk/print.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <set>
#include <unistd.h>
#include <utility>
#include <vector>

bool CloseInnermostModalWindow()
{
    GList* all = gtk_window_list_toplevels();
    std::vector<GtkWindow*> modal;
    for (GList* w = all; w; w = w->next) {
        GtkWindow* window = GTK_WINDOW(w->data);
        if (gtk_widget_get_visible(GTK_WIDGET(window)) && gtk_window_get_modal(window)) modal.push_back(window);
    }
    g_list_free(all);
    for (GtkWindow* window : modal) {
        bool innermost = true;
        for (GtkWindow* other : modal)
            if (other != window && gtk_window_get_transient_for(other) == window) innermost = false;
        if (innermost) {
            gtk_window_close(window);
            return true;
        }
    }
    return false;
}

void ProposePrintToFileFolder(wxPrintData& data, const std::string& folder)
{
    if (folder.empty()) return;
    // The print data have no field for it: the setting goes into the
    // toolkit's own print settings, which its dialog starts from.
    auto* native = dynamic_cast<wxGtkPrintNativeData*>(data.GetNativeData());
    if (!native || !native->GetPrintConfig()) return;
    gtk_print_settings_set(native->GetPrintConfig(), GTK_PRINT_SETTINGS_OUTPUT_DIR, folder.c_str());
}

namespace {

// Whether uri is among the recent files the toolkit holds. Asked by a
// lookup: while the toolkit reads the list anew (as it does whenever
// another program writes it) it holds none, and its other questions warn.
bool InRecentFiles(GtkRecentManager* manager, const char* uri)
{
    GError* error = nullptr;
    GtkRecentInfo* info = gtk_recent_manager_lookup_item(manager, uri, &error);
    if (error)
        g_error_free(error);
    if (!info)
        return false;
    gtk_recent_info_unref(info);
    return true;
}

// The private files of prints that the toolkit records among the recent
// files, each taken out as soon as the toolkit has recorded it (the
// manager tells each change it took), and the handler that waits for them
// while there are any.
struct UnwantedRecords {
    std::set<std::string> uris;
    gulong handler = 0;
};

UnwantedRecords& Unwanted()
{
    static UnwantedRecords unwanted;
    return unwanted;
}

void ForgetThoseRecorded(GtkRecentManager* manager, gpointer)
{
    UnwantedRecords& unwanted = Unwanted();
    for (auto uri = unwanted.uris.begin(); uri != unwanted.uris.end();) {
        if (InRecentFiles(manager, uri->c_str())) {
            gtk_recent_manager_remove_item(manager, uri->c_str(), nullptr);
            uri = unwanted.uris.erase(uri);
        } else {
            ++uri;
        }
    }
    if (unwanted.uris.empty() && unwanted.handler != 0) {
        g_signal_handler_disconnect(manager, unwanted.handler);
        unwanted.handler = 0;
    }
}

// Takes uri, a private file of the run, out of the recent files once the
// toolkit has recorded it, as it does a print's file as the print's job
// ends. A user who keeps no recent files has nothing recorded.
void ForgetOnceRecorded(const std::string& uri)
{
    gboolean enabled = TRUE;
    gint max_age = -1;
    if (GtkSettings* settings = gtk_settings_get_default())
        g_object_get(settings, "gtk-recent-files-enabled", &enabled, "gtk-recent-files-max-age", &max_age, nullptr);
    if (!enabled || max_age == 0)
        return;
    UnwantedRecords& unwanted = Unwanted();
    unwanted.uris.insert(uri);
    if (unwanted.handler == 0)
        unwanted.handler = g_signal_connect(gtk_recent_manager_get_default(), "changed",
                                            G_CALLBACK(ForgetThoseRecorded), nullptr);
}

} // namespace

// The toolkit's calls on a print's way: the print dialog's choice applied,
// the dialog's preview, the print job's status.
struct PrintToFileHook {
    static GObject* Instance(guint count, const GValue* values)
    {
        return count > 0 && G_VALUE_HOLDS_OBJECT(&values[0]) ? G_OBJECT(g_value_get_object(&values[0])) : nullptr;
    }

    static gboolean OnApply(GSignalInvocationHint*, guint count, const GValue* values, gpointer data)
    {
        auto* diversion = static_cast<PrintToFileDiversion*>(data);
        GObject* instance = Instance(count, values);
        if (!instance || !GTK_IS_PRINT_OPERATION(instance))
            return TRUE;
        GtkPrintSettings* settings = gtk_print_operation_get_print_settings(GTK_PRINT_OPERATION(instance));
        // Only the file printer names a file to write.
        const char* uri = settings ? gtk_print_settings_get(settings, GTK_PRINT_SETTINGS_OUTPUT_URI) : nullptr;
        diversion->named_.clear();
        diversion->named_uri_.clear();
        diversion->diverted_uri_.clear();
        diversion->ended_ = false;
        if (!uri || diversion->private_file_.empty())
            return TRUE;
        gchar* named = g_filename_from_uri(uri, nullptr, nullptr);
        gchar* diverted = named ? g_filename_to_uri(diversion->private_file_.c_str(), nullptr, nullptr) : nullptr;
        if (named && diverted) {
            diversion->named_ = named;
            diversion->named_uri_ = uri;
            diversion->diverted_uri_ = diverted;
            gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, diverted);
        }
        g_free(diverted);
        g_free(named);
        return TRUE;
    }

    // The preview shows the pages and writes no file.
    static gboolean OnPreview(GSignalInvocationHint*, guint, const GValue*, gpointer data)
    {
        static_cast<PrintToFileDiversion*>(data)->named_.clear();
        return TRUE;
    }

    // As its print job ends the file printer records the job's file among
    // the user's recent files (whether the job succeeded or not), by the
    // job's address. A print written is put at the file named first, and
    // the address named is given back to the job; otherwise the private
    // file is recorded, and taken out again once it is.
    static gboolean OnJobStatus(GSignalInvocationHint*, guint count, const GValue* values, gpointer data)
    {
        auto* diversion = static_cast<PrintToFileDiversion*>(data);
        GObject* instance = Instance(count, values);
        if (!instance || !GTK_IS_PRINT_JOB(instance) || diversion->diverted_uri_.empty())
            return TRUE;
        GtkPrintJob* job = GTK_PRINT_JOB(instance);
        const GtkPrintStatus status = gtk_print_job_get_status(job);
        if (status != GTK_PRINT_STATUS_FINISHED && status != GTK_PRINT_STATUS_FINISHED_ABORTED)
            return TRUE;
        GtkPrintSettings* settings = gtk_print_job_get_settings(job);
        const char* uri = settings ? gtk_print_settings_get(settings, GTK_PRINT_SETTINGS_OUTPUT_URI) : nullptr;
        if (!uri || diversion->diverted_uri_ != uri)
            return TRUE;
        diversion->ended_ = true;
        if (status == GTK_PRINT_STATUS_FINISHED && !diversion->named_.empty() &&
            diversion->place_(diversion->named_))
            gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, diversion->named_uri_.c_str());
        else
            ForgetOnceRecorded(diversion->diverted_uri_);
        return TRUE;
    }

    // Calls call with data at each emission of the signal of type, until
    // removed.
    static PrintToFileDiversion::Hook Add(GType type, const char* signal, GSignalEmissionHook call, gpointer data)
    {
        PrintToFileDiversion::Hook added;
        // A signal is known once its class is.
        gpointer type_class = g_type_class_ref(type);
        added.signal = g_signal_lookup(signal, type);
        if (added.signal != 0)
            added.id = g_signal_add_emission_hook(added.signal, 0, call, data, nullptr);
        g_type_class_unref(type_class);
        return added;
    }
    static void Remove(const PrintToFileDiversion::Hook& hook)
    {
        if (hook.id != 0)
            g_signal_remove_emission_hook(hook.signal, hook.id);
    }
};

PrintToFileDiversion::PrintToFileDiversion(const std::string& private_file,
                                           std::function<bool(const std::string& named)> place)
    : private_file_(private_file), place_(std::move(place))
{
    // The dialog's choice reaches the print job through the operation's
    // settings, which are the operation's own when it tells its custom
    // widget (if any) to apply them: changed then, they are what the job
    // writes.
    apply_ = PrintToFileHook::Add(GTK_TYPE_PRINT_OPERATION, "custom-widget-apply", &PrintToFileHook::OnApply, this);
    preview_ = PrintToFileHook::Add(GTK_TYPE_PRINT_OPERATION, "preview", &PrintToFileHook::OnPreview, this);
    job_status_ = PrintToFileHook::Add(GTK_TYPE_PRINT_JOB, "status-changed", &PrintToFileHook::OnJobStatus, this);
}

PrintToFileDiversion::~PrintToFileDiversion()
{
    PrintToFileHook::Remove(apply_);
    PrintToFileHook::Remove(preview_);
    PrintToFileHook::Remove(job_status_);
}

CaretPlaces MeasureCaretPlaces(wxDC& dc, const wxString& text)
{
    CaretPlaces places;
    const std::size_t count = text.length();
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    auto* cr = gc ? static_cast<cairo_t*>(gc->GetNativeContext()) : nullptr;
    const wxNativeFontInfo* font = dc.GetFont().IsOk() ? dc.GetFont().GetNativeFontInfo() : nullptr;
    if (!cr || !font || count == 0) {
        // No toolkit layout to ask: every character is a place.
        wxArrayInt widths;
        if (count > 0)
            dc.GetPartialTextExtents(text, widths);
        for (std::size_t i = 0; i <= count; ++i) {
            places.index.push_back(i);
            places.x.push_back(i == 0 || widths.empty() ? 0.0 : widths[static_cast<int>(std::min(i, widths.size()) - 1)]);
            places.clean.push_back(true);
        }
        return places;
    }
    // The layout the toolkit makes to draw the same text with the same
    // context.
    const wxScopedCharBuffer utf8 = text.utf8_str();
    PangoLayout* layout = pango_cairo_create_layout(cr);
    pango_layout_set_font_description(layout, font->description);
    pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.length()));

    // The character at each byte that starts one.
    std::vector<std::size_t> character(utf8.length() + 1, 0);
    for (std::size_t b = 0, c = 0; b <= utf8.length(); ++b) {
        const auto byte = static_cast<unsigned char>(b < utf8.length() ? utf8.data()[b] : 0);
        character[b] = c;
        if ((byte & 0xC0) != 0x80 && b < utf8.length())
            character[b] = c++;
    }
    // The leading edge of each character; a cluster's width is shared by
    // its characters.
    std::vector<double> lead(count + 1, 0.0);
    std::vector<bool> cluster_start(count + 1, false);
    cluster_start[0] = cluster_start[count] = true;
    long long run_x = 0;
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
    for (GSList* r = line ? line->runs : nullptr; r; r = r->next) {
        auto* run = static_cast<PangoGlyphItem*>(r->data);
        const PangoItem* item = run->item;
        std::vector<int> widths(static_cast<std::size_t>(item->num_chars), 0);
        pango_glyph_string_get_logical_widths(run->glyphs, utf8.data() + item->offset, item->length,
                                              item->analysis.level, widths.data());
        const int run_width = pango_glyph_string_get_width(run->glyphs);
        const bool right_to_left = item->analysis.level % 2 != 0;
        const std::size_t first = character[static_cast<std::size_t>(item->offset)];
        long long sum = 0; // in Pango units, which a long text's int would overflow
        for (std::size_t i = 0; i < widths.size() && first + i < count; ++i) {
            lead[first + i] = static_cast<double>(right_to_left ? run_x + run_width - sum : run_x + sum) / PANGO_SCALE;
            sum += widths[i];
        }
        for (int g = 0; g < run->glyphs->num_glyphs; ++g)
            cluster_start[character[static_cast<std::size_t>(item->offset + run->glyphs->log_clusters[g])]] = true;
        run_x += run_width;
    }
    PangoRectangle logical{};
    pango_layout_get_extents(layout, nullptr, &logical);
    lead[count] = static_cast<double>(logical.width) / PANGO_SCALE;

    int attr_count = 0;
    const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(layout, &attr_count);
    for (std::size_t i = 0; i <= count; ++i) {
        const bool cursor = i == 0 || i == count || (static_cast<int>(i) < attr_count && attrs[i].is_cursor_position);
        if (!cursor)
            continue;
        places.index.push_back(i);
        places.x.push_back(lead[i]);
        places.clean.push_back(cluster_start[i]);
    }
    g_object_unref(layout);
    return places;
}

TextBreaks FindTextBreaks(const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    const std::size_t count = text.length();
    std::vector<PangoLogAttr> attrs(count + 1);
    // The rules of the scripts of the text, in the language of the
    // desktop, as the toolkit's own text field finds them.
    pango_get_log_attrs(utf8.data(), static_cast<int>(utf8.length()), -1, pango_language_get_default(), attrs.data(),
                        static_cast<int>(attrs.size()));
    TextBreaks breaks;
    breaks.word_start.resize(count + 1);
    breaks.word_end.resize(count + 1);
    breaks.backspace_takes_character.resize(count + 1);
    for (std::size_t i = 0; i <= count; ++i) {
        breaks.word_start[i] = attrs[i].is_word_start;
        breaks.word_end[i] = attrs[i].is_word_end;
        breaks.backspace_takes_character[i] = attrs[i].backspace_deletes_character;
    }
    return breaks;
}

namespace {

void (*display_loss)() = nullptr;
XIOErrorHandler toolkit_display_handler = nullptr;

int OnDisplayLost(Display* display)
{
    if (display_loss) display_loss();
    if (toolkit_display_handler) return toolkit_display_handler(display);
    _exit(1);
}

}  // namespace

void CallWhenDisplayIsLost(void (*on_loss)())
{
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display)) return;
    display_loss = on_loss;
    const XIOErrorHandler before = XSetIOErrorHandler(OnDisplayLost);
    if (before != OnDisplayLost) toolkit_display_handler = before;
}

namespace {

// Whether the window's frame extents (_NET_FRAME_EXTENTS) are all 0.
bool FrameExtentsCleared(GdkDisplay* display, Window window, Atom extents)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left_over = 0;
    unsigned char* data = nullptr;
    gdk_x11_display_error_trap_push(display);
    const int read = XGetWindowProperty(GDK_DISPLAY_XDISPLAY(display), window, extents, 0, 4, False, XA_CARDINAL,
                                        &type, &format, &count, &left_over, &data);
    gdk_x11_display_error_trap_pop_ignored(display);
    if (read != Success || !data) return false;
    // Format 32 comes as longs.
    const auto* edges = reinterpret_cast<const unsigned long*>(data);
    const bool cleared = format == 32 && count == 4 && edges[0] == 0 && edges[1] == 0 && edges[2] == 0 && edges[3] == 0;
    XFree(data);
    return cleared;
}

// The windows of the program the manager has framed since the filter came,
// shown or let go.
std::set<Window>& WindowsOnceMapped()
{
    static std::set<Window> windows;
    return windows;
}

GdkFilterReturn HoldBackClearedFrameExtents(GdkXEvent* native, GdkEvent*, gpointer)
{
    const auto* event = static_cast<const XEvent*>(native);
    if (event->type == MapNotify && event->xmap.event == event->xmap.window) {
        WindowsOnceMapped().insert(event->xmap.window);
        return GDK_FILTER_CONTINUE;
    }
    if (event->type == DestroyNotify && event->xdestroywindow.event == event->xdestroywindow.window) {
        WindowsOnceMapped().erase(event->xdestroywindow.window);
        return GDK_FILTER_CONTINUE;
    }
    if (event->type != PropertyNotify || event->xproperty.state != PropertyNewValue) return GDK_FILTER_CONTINUE;
    GdkDisplay* display = gdk_x11_lookup_xdisplay(event->xproperty.display);
    if (!display || event->xproperty.atom != gdk_x11_get_xatom_by_name_for_display(display, "_NET_FRAME_EXTENTS"))
        return GDK_FILTER_CONTINUE;
    // A window of the program, hidden: the manager has let it go. (Before
    // it is first shown the manager tells the extents it will have.)
    GdkWindow* window = gdk_x11_window_lookup_for_display(display, event->xproperty.window);
    if (!window || !(gdk_window_get_state(window) & GDK_WINDOW_STATE_WITHDRAWN)) return GDK_FILTER_CONTINUE;
    // Once framed and now let go, whatever the notice says: the toolkit
    // reads the extents anew as it handles the notice, after other events,
    // and by then the manager may have cleared them.
    if (WindowsOnceMapped().count(event->xproperty.window) != 0) return GDK_FILTER_REMOVE;
    return FrameExtentsCleared(display, event->xproperty.window, event->xproperty.atom) ? GDK_FILTER_REMOVE
                                                                                        : GDK_FILTER_CONTINUE;
}

}  // namespace

void KeepWindowPlacesTrue()
{
    static bool kept = false;
    GdkDisplay* display = gdk_display_get_default();
    if (kept || !display || !GDK_IS_X11_DISPLAY(display)) return;
    kept = true;
    gdk_window_add_filter(nullptr, HoldBackClearedFrameExtents, nullptr);
}
