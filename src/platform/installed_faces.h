// Font faces on this system: the settings and pictures name faces of other
// systems (Courier, Times New Roman, Arial). Every font the program makes
// asks for its face here, and a face the system lacks becomes the nearest
// installed face of its kind (fixed pitch, serif, sans), so listings keep
// their columns. The settings keep the requested name.
#pragma once

#include <wx/string.h>

class wxFont;

// The installed face for requested: requested itself when the system has
// it, else the nearest installed face of its kind; empty when requested is
// empty or no face of its kind is installed.
wxString InstalledFaceName(const wxString& requested);

// The face last requested that installed stood in for; installed itself
// when it stood in for none. Files written for other systems (metafiles)
// name the face the program asked for.
wxString RequestedFaceName(const wxString& installed);

// The smallest size in points at which text asked in requested shows on
// the screen: Courier, as the settings name it, was a bitmap face with no
// size below 10 points, so small text in it showed at 10 points; its
// stand-in keeps that floor. 0 for any other face, and for Courier where
// the system has it.
int SmallestPointSize(const wxString& requested);

// Gives font (valid) the installed face for requested, or the toolkit's
// family of its kind when no such face is installed; the font stays valid.
// Nothing when requested is empty.
void SetInstalledFace(wxFont& font, const wxString& requested);
