#include "platform/toolkit.h"

#include <wx/gtk/print.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <unistd.h>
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

GdkFilterReturn HoldBackClearedFrameExtents(GdkXEvent* native, GdkEvent*, gpointer)
{
    const auto* event = static_cast<const XEvent*>(native);
    if (event->type != PropertyNotify || event->xproperty.state != PropertyNewValue) return GDK_FILTER_CONTINUE;
    GdkDisplay* display = gdk_x11_lookup_xdisplay(event->xproperty.display);
    if (!display || event->xproperty.atom != gdk_x11_get_xatom_by_name_for_display(display, "_NET_FRAME_EXTENTS"))
        return GDK_FILTER_CONTINUE;
    // A window of the program, hidden: the manager has let it go. (Before
    // it is first shown the manager tells the extents it will have.)
    GdkWindow* window = gdk_x11_window_lookup_for_display(display, event->xproperty.window);
    if (!window || !(gdk_window_get_state(window) & GDK_WINDOW_STATE_WITHDRAWN)) return GDK_FILTER_CONTINUE;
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
