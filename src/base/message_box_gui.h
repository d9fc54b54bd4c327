#pragma once

#include <functional>

class wxWindow;

// Makes ShowMessage / AskQuestion show the toolkit's message boxes, each one
// over the window the user works in: the active shown window, else the one
// main_window gives when it is shown. A box without a parent would go over
// the toolkit's top window, which the toolkit then brings up, hidden or not.
void InstallMessageBoxReporter(std::function<wxWindow*()> main_window = {});

// The window the next message box goes over; null when none is shown.
wxWindow* MessageBoxParent();
