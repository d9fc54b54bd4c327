/*
 * Serves this program's text as an X selection and reads the text of other programs' selections
 * through GTK. OfferSelection makes one hidden window the owner; Filter then sees the requests and
 * OnRequest answers them. A short text is written to the requestor's property at once, while a
 * longer one becomes a Transfer that moves on a piece each time the requestor deletes the
 * property. All of this shares the single Server from TheServer, whose display is null where X is
 * not in use.
 */
#include "platform/selection_offer.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A transfer that the requesting program stopped taking is dropped after
// this long.
constexpr auto kStalledTransfer = std::chrono::seconds(60);

// One program's request being served in pieces.
struct Transfer {
    Window requestor = None;
    Atom property = None;
    Atom type = None;
    bool latin1 = false;
    bool foreign = true; // a window of another program
    std::unique_ptr<OfferedReading> reading;
    std::string pending; // the next piece, read ahead
    bool ended = false;  // the reading gave its last piece
    // When the requestor last took something, or when the transfer was made; Prune measures the
    // stall from here.
    Clock::time_point last = Clock::now();
};

// An offer without text answers no request. The time of taking ownership is kept because requests
// dated before it are refused and the TIMESTAMP target reports it.
struct Offer {
    Atom selection = None;
    Time since = CurrentTime;
    std::shared_ptr<OfferedText> text;
};

// Made once and never freed, since the event filter and the timer go on using it. The functions
// that offer, look up or withdraw a selection check display before making any Xlib call.
struct Server {
    GdkDisplay* gdk = nullptr;
    Display* display = nullptr;
    Window window = None;
    // Index 0 is the clipboard and 1 the primary selection; OfferOf and TheServer must agree on
    // this.
    Offer offers[2];
    std::vector<std::unique_ptr<Transfer>> transfers;
    std::size_t piece = 256 * 1024;
    // The id of the timer that runs Prune, 0 when none runs, so that one timer serves all
    // transfers.
    guint pruning = 0;
    Atom targets = None, timestamp = None, multiple = None, incr = None, utf8 = None, text = None, mime_utf8 = None,
         stamp_property = None;
};

Server* TheServer();

Offer& OfferOf(Server& s, SelectionKind kind) { return s.offers[kind == SelectionKind::kPrimary ? 1 : 0]; }

Offer* OfferFor(Server& s, Atom selection)
{
    for (Offer& offer : s.offers)
        if (offer.selection == selection)
            return &offer;
    return nullptr;
}

// A piece of UTF-8 as ISO 8859-1, for the targets of X that want it; a
// character beyond it as "?".
std::string Latin1Of(const std::string& utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            out += static_cast<char>(lead);
            ++i;
            continue;
        }
        // The lead byte gives the length, so a character too high for Latin-1 becomes one "?", not
        // one for each byte: the three bytes of the euro sign give a single "?". A stray
        // continuation byte counts as one, and a character cut off by the end of the text is
        // limited to the bytes there are.
        std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        length = std::min(length, utf8.size() - i);
        // Leads up to 0xC3 cover the characters up to U+00FF. For C3 A9, the low two bits of the
        // lead give 0xC0 and the second byte gives 0x29, together 0xE9.
        if (length == 2 && lead <= 0xC3)
            out += static_cast<char>(((lead & 0x03) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F));
        else
            out += '?';
        i += length;
    }
    return out;
}

// Reads ahead into the transfer's next piece; false when the text cannot
// be read.
bool ReadPiece(Server& s, Transfer& t)
{
    t.pending.clear();
    // Stops at half a piece because one more reading may add about another half, which keeps the
    // result near s.piece at most. Only a reading that appends nothing marks the end. A call after
    // the end leaves pending empty, and that becomes the closing piece of a transfer.
    while (!t.ended && t.pending.size() < s.piece / 2) {
        const std::size_t before = t.pending.size();
        if (!t.reading->Next(s.piece / 2, &t.pending))
            return false;
        t.ended = t.pending.size() == before;
    }
    // Each piece is converted by itself, which works because Next appends whole characters only.
    // The result is never longer than the UTF-8.
    if (t.latin1)
        t.pending = Latin1Of(t.pending);
    return true;
}

// n items of format bits each (of 32: longs, as Xlib takes them).
void Put(Server& s, Window w, Atom property, Atom type, int format, const void* data, std::size_t n)
{
    XChangeProperty(s.display, w, property, type, format, PropModeReplace, static_cast<const unsigned char*>(data),
                    static_cast<int>(n));
}

// Tells the requestor that its request is settled; a property of None means refusal. The other
// fields repeat the request so that the requestor can match the answer to it.
void Notify(Server& s, const XSelectionRequestEvent& request, Atom property)
{
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = s.display;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.property = property;
    reply.xselection.time = request.time;
    XSendEvent(s.display, request.requestor, False, 0, &reply);
}

gboolean Prune(gpointer)
{
    Server& s = *TheServer();
    const auto now = Clock::now();
    s.transfers.erase(std::remove_if(s.transfers.begin(), s.transfers.end(),
                                     [&](const std::unique_ptr<Transfer>& t) { return now - t->last > kStalledTransfer; }),
                      s.transfers.end());
    if (s.transfers.empty()) {
        // Returning G_SOURCE_REMOVE destroys the timer, so its id is cleared for Answer to start a
        // new one with the next transfer.
        s.pruning = 0;
        return G_SOURCE_REMOVE;
    }
    return G_SOURCE_CONTINUE;
}

void EndTransfer(Server& s, Transfer* done)
{
    // Copied first, because the erase below destroys the transfer that done points to.
    const Window requestor = done->requestor;
    const bool foreign = done->foreign;
    s.transfers.erase(std::remove_if(s.transfers.begin(), s.transfers.end(),
                                     [&](const std::unique_ptr<Transfer>& t) { return t.get() == done; }),
                      s.transfers.end());
    // Another program's window is watched no longer, unless for another
    // transfer to it.
    const bool watched = std::any_of(s.transfers.begin(), s.transfers.end(),
                                     [&](const std::unique_ptr<Transfer>& t) { return t->requestor == requestor; });
    if (foreign && !watched) {
        gdk_x11_display_error_trap_push(s.gdk);
        // This clears the whole event mask this program has on the window, which is why it is done
        // only for windows that are not GDK's own. The window may be gone already, hence the error
        // trap.
        XSelectInput(s.display, requestor, NoEventMask);
        gdk_x11_display_error_trap_pop_ignored(s.gdk);
    }
}

// The answer to one target of a request; the property written, or None
// when refused.
Atom Answer(Server& s, const XSelectionRequestEvent& request, Offer& offer, Atom target, Atom property)
{
    if (target == s.targets) {
        const Atom list[] = {s.targets, s.timestamp, s.utf8, s.mime_utf8, s.text, XA_STRING};
        Put(s, request.requestor, property, XA_ATOM, 32, list, sizeof list / sizeof list[0]);
        return property;
    }
    if (target == s.timestamp) {
        const long time = static_cast<long>(offer.since);
        Put(s, request.requestor, property, XA_INTEGER, 32, &time, 1);
        return property;
    }
    const bool latin1 = target == XA_STRING;
    if (target != s.utf8 && target != s.mime_utf8 && target != s.text && !latin1)
        return None;
    auto t = std::make_unique<Transfer>();
    t->requestor = request.requestor;
    t->property = property;
    t->type = latin1 ? XA_STRING : target == s.mime_utf8 ? s.mime_utf8 : s.utf8;
    t->latin1 = latin1;
    t->reading = offer.text->Read();
    if (!t->reading || !ReadPiece(s, *t))
        return None;
    // The end shows in the first read only when the text is shorter than half a piece. With a
    // piece of 261116 bytes, a text of 100000 goes whole, while one of 200000 stops the read at
    // 130558 or more and goes in pieces.
    if (t->ended) {
        Put(s, request.requestor, property, t->type, 8, t->pending.data(), t->pending.size());
        return property;
    }
    // In pieces: the requestor deletes the property for each next one.
    t->foreign = gdk_x11_window_lookup_for_display(s.gdk, request.requestor) == nullptr;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(s.display, request.requestor, &attributes))
        return None;
    // XSelectInput replaces this program's earlier mask on the window, so the old bits are kept; a
    // GDK window would otherwise lose its events. It comes before the INCR property is written, so
    // that the requestor's deletion of it cannot be missed.
    XSelectInput(s.display, request.requestor, attributes.your_event_mask | PropertyChangeMask);
    // The INCR property holds a lower bound of the size, not the text. The piece already read
    // waits in pending until the requestor deletes this property.
    const long at_least = static_cast<long>(t->pending.size());
    Put(s, request.requestor, property, s.incr, 32, &at_least, 1);
    s.transfers.push_back(std::move(t));
    if (!s.pruning)
        s.pruning = g_timeout_add_seconds(5, Prune, nullptr);
    return property;
}

void OnRequest(Server& s, const XSelectionRequestEvent& request)
{
    Offer* offer = OfferFor(s, request.selection);
    // Old clients may name no property; the target's name then serves as the property, by X
    // convention.
    Atom property = request.property == None ? request.target : request.property;
    // The requestor's window can vanish at any moment, and an X error from that would otherwise
    // end the program.
    gdk_x11_display_error_trap_push(s.gdk);
    // A request dated before this ownership was meant for an earlier owner: with since at 5000,
    // one of 4000 is refused. CurrentTime on either side skips the comparison.
    if (!offer || !offer->text || request.owner != s.window ||
        (request.time != CurrentTime && offer->since != CurrentTime && request.time < offer->since))
        property = None;
    else if (request.target == s.multiple) {
        // Pairs of target and property, each answered in turn; a refused
        // one has its property set to None.
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (request.property == None ||
            XGetWindowProperty(s.display, request.requestor, request.property, 0, 1 << 20, False, AnyPropertyType,
                               &type, &format, &count, &after, &data) != Success ||
            format != 32)
            property = None;
        else {
            // Xlib hands over items of format 32 as longs, the size of an Atom, so the data can be
            // read and changed in place.
            auto* pairs = reinterpret_cast<Atom*>(data);
            for (unsigned long i = 0; i + 1 < count; i += 2)
                if (Answer(s, request, *offer, pairs[i], pairs[i + 1]) == None)
                    pairs[i + 1] = None;
            // Written back so that the requestor sees which pairs were refused; the single notice
            // below covers them all.
            XChangeProperty(s.display, request.requestor, request.property, type, 32, PropModeReplace, data,
                            static_cast<int>(count));
        }
        if (data)
            XFree(data);
    } else
        property = Answer(s, request, *offer, request.target, property);
    Notify(s, request, property);
    XFlush(s.display);
    gdk_x11_display_error_trap_pop_ignored(s.gdk);
}

void OnPropertyDeleted(Server& s, const XPropertyEvent& event)
{
    // The loop must return after a match, since EndTransfer erases from the vector it walks. One
    // transfer runs as: INCR deleted, first piece written; piece deleted, next written; at the end
    // an empty piece, after which the transfer is dropped.
    for (const std::unique_ptr<Transfer>& owned : s.transfers) {
        Transfer& t = *owned;
        if (t.requestor != event.window || t.property != event.atom)
            continue;
        t.last = Clock::now();
        gdk_x11_display_error_trap_push(s.gdk);
        // The piece read ahead goes; the last is an empty one.
        Put(s, t.requestor, t.property, t.type, 8, t.pending.data(), t.pending.size());
        XFlush(s.display);
        const bool last = t.pending.empty();
        gdk_x11_display_error_trap_pop_ignored(s.gdk);
        // A text that can no longer be read is left unfinished: the
        // requestor gives up, with nothing taken.
        if (last || !ReadPiece(s, t))
            EndTransfer(s, &t);
        return;
    }
}

GdkFilterReturn Filter(GdkXEvent* native, GdkEvent*, gpointer)
{
    Server& s = *TheServer();
    const XEvent& event = *static_cast<XEvent*>(native);
    switch (event.type) {
    case SelectionRequest:
        // GDK owns selections through windows of its own, and their requests must reach it.
        if (event.xselectionrequest.owner != s.window)
            return GDK_FILTER_CONTINUE;
        OnRequest(s, event.xselectionrequest);
        return GDK_FILTER_REMOVE;
    case SelectionClear:
        if (event.xselectionclear.window != s.window)
            return GDK_FILTER_CONTINUE;
        if (Offer* offer = OfferFor(s, event.xselectionclear.selection))
            offer->text.reset();
        return GDK_FILTER_REMOVE;
    case PropertyNotify:
        // Seen, not taken: the toolkit's own windows want their events.
        if (event.xproperty.state == PropertyDelete)
            OnPropertyDeleted(s, event.xproperty);
        return GDK_FILTER_CONTINUE;
    default:
        return GDK_FILTER_CONTINUE;
    }
}

Bool IsStampEvent(Display*, XEvent* event, XPointer arg)
{
    const Server& s = *reinterpret_cast<Server*>(arg);
    // XIfEvent runs this test inside Xlib, so it may only look at the event and must not call
    // Xlib.
    return event->type == PropertyNotify && event->xproperty.window == s.window &&
           event->xproperty.atom == s.stamp_property;
}

// The server's time now, as an owner of a selection should give it.
Time ServerTime(Server& s)
{
    // Appending nothing leaves the property as it is but still brings a PropertyNotify with the
    // server's time. XIfEvent blocks until that arrives and leaves other events queued; without
    // PropertyChangeMask on the window it would wait forever.
    XChangeProperty(s.display, s.window, s.stamp_property, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent event;
    XIfEvent(s.display, &event, IsStampEvent, reinterpret_cast<XPointer>(&s));
    return event.xproperty.time;
}

Server* TheServer()
{
    static Server* server = [] {
        auto* s = new Server;
        GdkDisplay* gdk = gdk_display_get_default();
        // The Server without a display is kept for the rest of the process; a display opened later
        // is not looked for.
        if (!gdk || !GDK_IS_X11_DISPLAY(gdk))
            return s;
        s->gdk = gdk;
        s->display = GDK_DISPLAY_XDISPLAY(gdk);
        s->window = XCreateSimpleWindow(s->display, DefaultRootWindow(s->display), -10, -10, 1, 1, 0, 0, 0);
        XSelectInput(s->display, s->window, PropertyChangeMask);
        auto atom = [&](const char* name) { return XInternAtom(s->display, name, False); };
        s->offers[0].selection = atom("CLIPBOARD");
        s->offers[1].selection = XA_PRIMARY;
        s->targets = atom("TARGETS");
        s->timestamp = atom("TIMESTAMP");
        s->multiple = atom("MULTIPLE");
        s->incr = atom("INCR");
        s->utf8 = atom("UTF8_STRING");
        s->text = atom("TEXT");
        s->mime_utf8 = atom("text/plain;charset=utf-8");
        s->stamp_property = atom("QUELTAN_TIME");
        // Pieces well inside the largest request the server takes.
        const long largest = XExtendedMaxRequestSize(s->display) > 0 ? XExtendedMaxRequestSize(s->display)
                                                                     : XMaxRequestSize(s->display);
        // The server counts in units of four bytes: 65535 gives 262140, less 1024 for the
        // request's own data 261116. The result is held between 4096 bytes and 1 MiB.
        s->piece = static_cast<std::size_t>(std::clamp(largest * 4 - 1024, 4096L, 1024L * 1024));
        // A filter on no particular window sees the events of all, which is needed because neither
        // the owner window nor a foreign requestor is a GDK window.
        gdk_window_add_filter(nullptr, Filter, nullptr);
        return s;
    }();
    return server;
}

} // namespace

bool OfferSelection(SelectionKind kind, std::shared_ptr<OfferedText> text)
{
    Server& s = *TheServer();
    if (!s.display || !text)
        return false;
    Offer& offer = OfferOf(s, kind);
    const Time now = ServerTime(s);
    XSetSelectionOwner(s.display, offer.selection, s.window, now);
    // XSetSelectionOwner reports no refusal, so the owner is asked for. The offer's time and text
    // change only once the window really holds the selection.
    if (XGetSelectionOwner(s.display, offer.selection) != s.window) {
        offer.text.reset();
        return false;
    }
    offer.since = now;
    offer.text = std::move(text);
    return true;
}

std::shared_ptr<OfferedText> OfferedSelection(SelectionKind kind)
{
    Server& s = *TheServer();
    if (!s.display)
        return nullptr;
    // Asked of the server: the notice that another took it may not have
    // been read yet.
    Offer& offer = OfferOf(s, kind);
    if (offer.text && XGetSelectionOwner(s.display, offer.selection) != s.window)
        offer.text.reset();
    return offer.text;
}

void WithdrawSelection(SelectionKind kind, const OfferedText* text)
{
    Server& s = *TheServer();
    Offer& offer = OfferOf(s, kind);
    // Comparing the pointers keeps a late withdrawal of an old text from ending a newer offer.
    if (!s.display || !offer.text || offer.text.get() != text)
        return;
    offer.text.reset();
    // Another program may have taken the selection without its notice having been read yet; its
    // ownership must stay.
    if (XGetSelectionOwner(s.display, offer.selection) == s.window)
        XSetSelectionOwner(s.display, offer.selection, None, ServerTime(s));
    XFlush(s.display);
}

namespace {

GtkClipboard* ClipboardOf(SelectionKind kind)
{
    return gtk_clipboard_get(kind == SelectionKind::kPrimary ? GDK_SELECTION_PRIMARY : GDK_SELECTION_CLIPBOARD);
}

} // namespace

bool ReadSelectionText(SelectionKind kind, std::string* utf8)
{
    // GTK runs the main loop while it waits, so other handlers, Filter among them, can run before
    // this returns. That also lets a text offered by this very program be read here. Without text,
    // utf8 is left unchanged.
    gchar* text = gtk_clipboard_wait_for_text(ClipboardOf(kind));
    if (!text)
        return false;
    *utf8 = text;
    g_free(text);
    return true;
}

bool SelectionOffersText(SelectionKind kind) { return gtk_clipboard_wait_is_text_available(ClipboardOf(kind)); }
