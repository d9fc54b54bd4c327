#pragma once

#include <functional>
#include <string>

class wxWindow;

// Makes ShowMessage / AskQuestion show the toolkit's message boxes, each one
// over the window the user works in: the active shown window, else the one
// main_window gives when it is shown. A box without a parent would go over
// the toolkit's top window, which the toolkit then brings up, hidden or not.
void InstallMessageBoxReporter(std::function<wxWindow*()> main_window = {});

// The reporter's answer (wxOK, wxYES, wxNO, wxCANCEL, wxHELP) to a box of
// the buttons of style that ended with id: Esc and the close box answer
// Cancel where the box has it, No where it has Yes and No only, never Yes.
int MessageBoxAnswer(int id, long style);

// Help > About: text under caption with OK and the information icon, in a
// box of its own as wide as its caption, over the window the user works in.
void ShowAboutMessage(const std::string& text, const std::string& caption);

// The window the next message box goes over; null when none is shown.
wxWindow* MessageBoxParent();
