#include "platform/installed_faces.h"

#include <wx/fontenum.h>

#include <map>
#include <vector>

namespace {

enum class FaceKind { fixed_pitch, serif, sans };

// The kind of a face by its name: the settings name faces of other systems
// (Courier, Times New Roman, Arial), and a face of the same kind keeps the
// columns and the look they were written for.
FaceKind KindOfFace(const wxString& face)
{
    const wxString name = face.Lower();
    static const char* const kFixedPitch[] = {"courier", "mono", "console", "consolas", "fixedsys",
                                              "terminal", "typewriter", "monaco", "fixed"};
    for (const char* part : kFixedPitch)
        if (name.Contains(part))
            return FaceKind::fixed_pitch;
    if (name.Contains("sans"))
        return FaceKind::sans;
    static const char* const kSerif[] = {"times", "roman", "serif", "georgia", "garamond", "palatino",
                                         "antiqua", "bookman", "schoolbook", "cambria"};
    for (const char* part : kSerif)
        if (name.Contains(part))
            return FaceKind::serif;
    return FaceKind::sans;
}

// Installed stand-ins of each kind, nearest first: the Liberation faces
// share the widths of Courier New, Times New Roman and Arial; the last of
// each list is the toolkit's own name for the system's face of that kind.
const std::vector<const char*>& StandInFaces(FaceKind kind)
{
    static const std::vector<const char*> fixed_pitch = {"Liberation Mono", "Nimbus Mono PS", "DejaVu Sans Mono",
                                                         "Noto Sans Mono", "Noto Mono", "FreeMono", "Monospace"};
    static const std::vector<const char*> serif = {"Liberation Serif", "Nimbus Roman", "DejaVu Serif",
                                                   "Noto Serif", "FreeSerif", "Serif"};
    static const std::vector<const char*> sans = {"Liberation Sans", "Nimbus Sans", "DejaVu Sans",
                                                  "Noto Sans", "FreeSans", "Sans"};
    switch (kind) {
    case FaceKind::fixed_pitch: return fixed_pitch;
    case FaceKind::serif: return serif;
    case FaceKind::sans: break;
    }
    return sans;
}

wxFontFamily FamilyOfKind(FaceKind kind)
{
    switch (kind) {
    case FaceKind::fixed_pitch: return wxFONTFAMILY_TELETYPE;
    case FaceKind::serif: return wxFONTFAMILY_ROMAN;
    case FaceKind::sans: break;
    }
    return wxFONTFAMILY_SWISS;
}

} // namespace

wxString InstalledFaceName(const wxString& requested)
{
    if (requested.empty())
        return wxString();
    // The installed faces do not change while the program runs.
    static std::map<wxString, wxString> chosen;
    const auto known = chosen.find(requested);
    if (known != chosen.end())
        return known->second;
    wxString face;
    if (wxFontEnumerator::IsValidFacename(requested)) {
        face = requested;
    } else {
        for (const char* stand_in : StandInFaces(KindOfFace(requested)))
            if (wxFontEnumerator::IsValidFacename(stand_in)) {
                face = stand_in;
                break;
            }
    }
    chosen[requested] = face;
    return face;
}

int SmallestPointSize(const wxString& requested)
{
    constexpr int kSmallestBitmapCourier = 10;
    if (requested.CmpNoCase("Courier") != 0 || InstalledFaceName(requested) == requested)
        return 0;
    return kSmallestBitmapCourier;
}

void SetInstalledFace(wxFont& font, const wxString& requested)
{
    if (requested.empty() || !font.IsOk())
        return;
    const wxString face = InstalledFaceName(requested);
    // The toolkit turns a font invalid when asked for a face it lacks: the
    // copy stays valid for the family.
    wxFont with_face = font;
    if (!face.empty() && with_face.SetFaceName(face))
        font = with_face;
    else
        font.SetFamily(FamilyOfKind(KindOfFace(requested)));
}

FaceFont::FaceFont(const wxFont& font, const wxString& requested) : wxFont(font), requested_(requested)
{
    SetInstalledFace(*this, requested);
    if (IsOk())
        installed_ = GetFaceName();
}

wxString FaceFont::RequestedFace() const
{
    if (!IsOk())
        return wxString();
    const wxString face = GetFaceName();
    return !requested_.empty() && face == installed_ ? requested_ : face;
}

wxString RequestedFaceName(const wxFont& font)
{
    if (const auto* made = dynamic_cast<const FaceFont*>(&font))
        return made->RequestedFace();
    return font.IsOk() ? font.GetFaceName() : wxString();
}
