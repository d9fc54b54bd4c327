#include "base/validators_gui.h"

#include "base/report.h"
#include "base/validators.h"

#include <wx/textctrl.h>

#include <cmath>

namespace {

// What differs between the int field and the two floating-point fields.
bool ReadNumber(const std::string& text, int& v) { return ReadIntText(text, v); }
bool ReadNumber(const std::string& text, float& v) { return ReadFloatText(text, v); }
bool ReadNumber(const std::string& text, double& v) { return ReadDoubleText(text, v); }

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

} // namespace

template <class T>
bool NumberFieldValidator<T>::ReadField(std::string& text)
{
    auto* field = wxDynamicCast(GetWindow(), wxTextCtrl);
    if (!field || !field->IsEnabled())
        return false;
    // The 8-bit buffer lives inside the string: keep the string alive.
    const wxString value = field->GetValue();
    wxScopedCharBuffer bytes = value.To8BitData();
    text.assign(bytes.data(), bytes.length());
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

template <class T>
bool NumberFieldValidator<T>::Validate(wxWindow*)
{
    std::string text;
    const char* caption = Caption(Widen(T{}));
    if (!ReadField(text)) {
        if (GetWindow())
            GetWindow()->SetFocus();
        AskQuestion(InvalidTextMessage(text), caption, wxOK | wxICON_EXCLAMATION | wxCENTRE);
        return false;
    }
    if (check_range_) {
        if (last_read_ < minimum_) {
            AskQuestion(LowerLimitMessage(Widen(last_read_), Widen(minimum_)), caption, wxOK | wxCENTRE);
            return false;
        }
        if (last_read_ > maximum_) {
            AskQuestion(HigherLimitMessage(Widen(last_read_), Widen(maximum_)), caption, wxOK | wxCENTRE);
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
    std::string text;
    if (!value_ || !ReadField(text))
        return false;
    *value_ = last_read_;
    return true;
}

template class NumberFieldValidator<int>;
template class NumberFieldValidator<float>;
template class NumberFieldValidator<double>;
