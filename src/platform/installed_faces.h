// Font faces on this system: the settings and pictures name faces of other
// systems (Courier, Times New Roman, Arial). Every font the program makes
// asks for its face here, and a face the system lacks becomes the nearest
// installed face of its kind (fixed pitch, serif, sans), so listings keep
// their columns. The settings keep the requested name, and so does a font
// made for them (FaceFont).
#pragma once

#include <wx/font.h>
#include <wx/string.h>

// The installed face for requested: requested itself when the system has
// it, else the nearest installed face of its kind; empty when requested is
// empty or no face of its kind is installed.
wxString InstalledFaceName(const wxString& requested);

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

// A font made for a requested face: it draws in the installed face for it
// (as SetInstalledFace gives) and keeps the name it was made for, which
// files written for other systems (metafiles) give. Copies of it keep the
// name; a plain wxFont copied from it does not.
class FaceFont : public wxFont {
public:
    FaceFont() = default;
    // font (valid) given the installed face for requested.
    FaceFont(const wxFont& font, const wxString& requested);

    // The face it was made for, as long as it keeps the installed face it
    // was given for it; else the face it has.
    wxString RequestedFace() const;

private:
    wxString requested_;
    wxString installed_;
};

// The face font was made for: a FaceFont's requested face, else the face it
// has; empty for an invalid font.
wxString RequestedFaceName(const wxFont& font);
