#include "platform/toolkit.h"

#include <wx/gtk/print.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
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
