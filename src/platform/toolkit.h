// What the program asks of the toolkit (GTK) and of the X display itself,
// where wxWidgets has no call for it. Everything that reaches past
// wxWidgets is here, compiled against the toolkit's own headers.
#pragma once

#include <string>

class wxPrintData;

// Closes the innermost shown modal window (one that no other shown modal
// window stands over) as its close box would; false when none is shown.
// The toolkit's own boxes and choosers are among them, which the
// program's window list does not hold.
bool CloseInnermostModalWindow();

// Makes the print dialog's "Print to File" propose folder. Nothing when
// folder is empty or the print data are not the toolkit's.
void ProposePrintToFileFolder(wxPrintData& data, const std::string& folder);

// Calls on_loss when the connection to the X display is lost, before the
// handler the toolkit installed (which tells the user and ends the
// process). Called once the toolkit has opened its display; nothing when
// the display is not an X display.
void CallWhenDisplayIsLost(void (*on_loss)());

// Keeps the places that the toolkit reports for top-level windows those of
// their frames under a window manager that clears the frame extents of a
// window it lets go (openbox does, as a dialog or window of the program
// hides). The toolkit takes the extents last reported for any window as
// those of every window framed alike, and a place it takes in from them
// while they are cleared is the corner inside the frame, its edges and
// title bar away from the frame's: a window stored there would come back
// that much lower and further right at the next start. Cleared extents of
// a hidden window of the program are not passed on. Nothing when the
// display is not an X display; once is enough.
void KeepWindowPlacesTrue();
