// The toolkit's own warnings and criticals (GTK, GDK, GLib and the rest,
// which print "Gtk-WARNING", "Gdk-CRITICAL", ... on stderr) fail the test
// that is running when they are printed: each is a window drawn after it is
// gone, a control given no room, or a call the toolkit refused.
#pragma once

// Routes the toolkit's log through the check (still printing every message
// as before). Once per program, before the toolkit starts.
void FailTestsOnToolkitWarnings();

// The tests answer the toolkit's file chooser without showing it, often
// before it has read its folder; its late callbacks then find its lists gone
// and GTK prints tree-view criticals. The helpers that answer a chooser say
// so here, and only then, for the rest of the program, these criticals pass.
void NoteFileChooserAnsweredUnshown();
