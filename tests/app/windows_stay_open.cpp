// A stand-in of the toolkit's call that asks a window to close, preloaded
// into the program by a test: it does nothing, so every window stays open
// however often it is asked to close.
extern "C" void gtk_window_close(void*) {}
