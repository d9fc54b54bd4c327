#include "base/validators_gui.h"

#include "base/report.h"
#include "base/validators.h"

#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cctype>
#include <string>
#include <type_traits>

#include <cmath>

namespace {

// What differs between the int field and the two floating-point fields.
bool ReadNumber(const std::string& text, int& v) { return ReadIntText(text, v); }
bool ReadNumber(const std::string& text, float& v) { return ReadFloatField(text, v); }
bool ReadNumber(const std::string& text, double& v) { return ReadDoubleField(text, v); }

const char* Caption(int) { return kIntFieldCaption; }
const char* Caption(double) { return kNumberFieldCaption; }

// Floats are shown and reported as doubles.
int Widen(int v) { return v; }
double Widen(float v) { return v; }
double Widen(double v) { return v; }

// Text that does not read as a number stays refused, also when the program
// wrote it ("nan").
bool Readable(int) { return true; }
bool Readable(double v) { return std::isfinite(v); }

// The text of a label, trimmed and without its closing colon; empty for a
// label that holds no letter (a running number beside a field).
std::string LabelName(const wxStaticText* label)
{
    const wxString text = label->GetLabel();
    const wxScopedCharBuffer bytes = text.To8BitData();
    std::string name(bytes.data(), bytes.length());
    while (!name.empty() && (std::isspace(static_cast<unsigned char>(name.back())) || name.back() == ':'))
        name.pop_back();
    std::size_t first = 0;
    while (first < name.size() && std::isspace(static_cast<unsigned char>(name[first])))
        ++first;
    name.erase(0, first);
    for (char c : name)
        if (std::isalpha(static_cast<unsigned char>(c)))
            return name;
    return std::string();
}

// A name given by SetFieldName is kept as the window's name behind this
// mark, apart from the names the toolkit gives.
const char kGivenNameMark[] = "field name: ";

} // namespace

void SetFieldName(wxWindow* field, const std::string& name)
{
    if (field)
        field->SetName(kGivenNameMark + wxString::From8BitData(name.data(), name.size()));
}

std::string FieldName(const wxWindow* field)
{
    if (!field)
        return std::string();
    wxString given;
    if (field->GetName().StartsWith(kGivenNameMark, &given)) {
        const wxScopedCharBuffer bytes = given.To8BitData();
        return std::string(bytes.data(), bytes.length());
    }
    if (!field->GetParent())
        return std::string();
    const wxRect place = field->GetRect();
    std::string left, above;
    int left_gap = 0, above_gap = 0;
    for (const wxWindow* child : field->GetParent()->GetChildren()) {
        const auto* label = wxDynamicCast(child, wxStaticText);
        if (!label || !label->IsShown())
            continue;
        const std::string name = LabelName(label);
        if (name.empty())
            continue;
        const wxRect r = label->GetRect();
        const int middle = r.y + r.height / 2;
        if (middle >= place.y && middle <= place.GetBottom() && r.GetRight() <= place.x) {
            const int gap = place.x - r.GetRight();
            if (left.empty() || gap < left_gap) {
                left = name;
                left_gap = gap;
            }
        } else if (r.GetBottom() <= place.y && r.x <= place.GetRight() && r.GetRight() >= place.x) {
            const int gap = place.y - r.GetBottom();
            if (above.empty() || gap < above_gap) {
                above = name;
                above_gap = gap;
            }
        }
    }
    return left.empty() ? above : left;
}

bool StorableFieldText(wxWindow* field)
{
    auto* text = wxDynamicCast(field, wxTextCtrl);
    if (!text)
        return true;
    const std::string problem = UnstorableTextProblem(text->GetValue(), FieldName(field));
    if (problem.empty())
        return true;
    field->SetFocus();
    ShowError(problem);
    return false;
}

template <class T>
bool NumberFieldValidator<T>::ReadField(std::string& text)
{
    auto* field = wxDynamicCast(GetWindow(), wxTextCtrl);
    if (!field || !field->IsEnabled())
        return false;
    text = NumberFieldText(field->GetValue());
    if (shown_ && text == shown_text_ && Readable(Widen(shown_value_))) {
        last_read_ = shown_value_;
        return true;
    }
    T v{};
    if (!ReadNumber(text, v))
        return false;
    last_read_ = v;
    return true;
}

namespace {

// A disabled field is no input of the user's (an editor disables its fields
// while they belong to nothing): it is neither checked nor read.
bool Disabled(const wxWindow* window) { return window && !window->IsEnabled(); }

} // namespace

template <class T>
bool NumberFieldValidator<T>::Validate(wxWindow*)
{
    if (Disabled(GetWindow()))
        return true;
    std::string text;
    const char* caption = Caption(Widen(T{}));
    if (!ReadField(text)) {
        if (GetWindow())
            GetWindow()->SetFocus();
        AskQuestion(InvalidFieldMessage(text, FieldName(GetWindow()), std::is_same<T, int>::value), caption,
                    wxOK | wxICON_EXCLAMATION | wxCENTRE);
        return false;
    }
    if (check_range_) {
        // The field the message is about takes the focus, as for text that
        // does not read.
        if ((last_read_ < minimum_ || last_read_ > maximum_) && GetWindow())
            GetWindow()->SetFocus();
        // The same box as for text that does not read.
        if (last_read_ < minimum_) {
            AskQuestion(LowerLimitMessage(Widen(last_read_), Widen(minimum_), FieldName(GetWindow())), caption,
                        wxOK | wxICON_EXCLAMATION | wxCENTRE);
            return false;
        }
        if (last_read_ > maximum_) {
            AskQuestion(HigherLimitMessage(Widen(last_read_), Widen(maximum_), FieldName(GetWindow())), caption,
                        wxOK | wxICON_EXCLAMATION | wxCENTRE);
            return false;
        }
    }
    return true;
}

template <class T>
bool NumberFieldValidator<T>::TransferToWindow()
{
    auto* field = wxDynamicCast(GetWindow(), wxTextCtrl);
    if (!field || !value_)
        return false;
    std::string text = FormatFieldValue(Widen(*value_));
    field->ChangeValue(wxString::From8BitData(text.c_str()));
    shown_text_ = text;
    shown_value_ = *value_;
    shown_ = true;
    return true;
}

template <class T>
bool NumberFieldValidator<T>::TransferFromWindow()
{
    if (Disabled(GetWindow()))
        return true;
    std::string text;
    if (!value_ || !ReadField(text))
        return false;
    *value_ = last_read_;
    return true;
}

template class NumberFieldValidator<int>;
template class NumberFieldValidator<float>;
template class NumberFieldValidator<double>;

bool CountingNumberValidator::Validate(wxWindow* parent)
{
    if (!wxIntValidator::Validate(parent))
        return false;
    wxWindow* field = GetWindow();
    if (Disabled(field) || LastValue() >= 1)
        return true;
    field->SetFocus();
    // The read succeeded: the field is a text field.
    AskQuestion(BelowOneMessage(NumberFieldText(static_cast<wxTextCtrl*>(field)->GetValue()), FieldName(field)),
                kIntFieldCaption,
                wxOK | wxICON_EXCLAMATION | wxCENTRE);
    return false;
}
