// The program's validators for numeric text fields: they show an int,
// float or double variable in a text field, read it back, and refuse text
// that is not a number or lies outside optional inclusive limits, with a
// message box naming the value and the limit. Dialogs attach them through
// the binders of Validialog and Valipanel (validialog_gui.h).
//
// A field shows its number with "%g", six significant digits. Reading back
// a field whose text is still the one the validator wrote gives the value
// it wrote, not the shorter number the text spells: a mass of 238.02891
// shown as "238.029" stays 238.02891 until the user changes the text.
#pragma once

#include <wx/validate.h>

#include <string>

// The name a user knows a field by: the name given by SetFieldName, else
// the text of the nearest label to its left on its row or, in a grid with
// captions over its columns, the one above it (labels without a letter,
// such as running numbers, are passed over); empty when there is none.
std::string FieldName(const wxWindow* field);
// Gives field a name of its own, which FieldName returns in place of a
// label's (a field beside a button, under a list, has no label to go by).
void SetFieldName(wxWindow* field, const std::string& name);

// Whether the text of field (a text field) can be kept as bytes, as the
// files keep texts (TypedTextBytes): false, with the focus in the field,
// after a message naming the field and the first character that has no
// byte. Every field whose text the program stores checks this before it
// takes the text.
bool StorableFieldText(wxWindow* field);

// A validator that can give its variable back what it last wrote into its
// field. A live list editor does so while the user's text does not read, so
// that the record keeps what it held when shown, not a number typed on the
// way (the "4" of "4,5").
class ShownValueField {
public:
    virtual void TakeShownValue() = 0;

protected:
    ~ShownValueField() = default;
};

template <class T>
class NumberFieldValidator : public wxValidator, public ShownValueField {
public:
    NumberFieldValidator(T* value, bool check_range, T minimum, T maximum)
        : value_(value), check_range_(check_range), minimum_(minimum), maximum_(maximum)
    {
    }
    NumberFieldValidator(const NumberFieldValidator& other)
        : wxValidator(), ShownValueField(), value_(other.value_), last_read_(other.last_read_),
          shown_text_(other.shown_text_), shown_value_(other.shown_value_), shown_(other.shown_),
          check_range_(other.check_range_), minimum_(other.minimum_), maximum_(other.maximum_)
    {
        Copy(other);
    }

    wxObject* Clone() const override { return new NumberFieldValidator(*this); }
    bool Validate(wxWindow* parent) override;
    bool TransferToWindow() override;
    bool TransferFromWindow() override;
    void TakeShownValue() override
    {
        if (shown_ && value_)
            *value_ = shown_value_;
    }

    // The number of the last successful read.
    T LastValue() const { return last_read_; }

private:
    // Reads the attached text field; `text` receives the field's text when
    // the read got as far as looking at it.
    bool ReadField(std::string& text);

    T* value_;
    T last_read_{};
    // What TransferToWindow last wrote, and the value it wrote it for.
    std::string shown_text_;
    T shown_value_{};
    bool shown_ = false;
    bool check_range_;
    T minimum_;
    T maximum_;
};

using wxIntValidator = NumberFieldValidator<int>;
using wxFltValidator = NumberFieldValidator<float>;
using wxDblValidator = NumberFieldValidator<double>;

extern template class NumberFieldValidator<int>;
extern template class NumberFieldValidator<float>;
extern template class NumberFieldValidator<double>;

// An int field of numbers that count from 1 (atom numbers, say): besides
// what the int field refuses, 0 and negative numbers are refused, with a
// message naming the field. While the user edits, the number is read and
// stored as by the int field; the check comes with validation (OK).
class CountingNumberValidator : public wxIntValidator {
public:
    explicit CountingNumberValidator(int* value) : wxIntValidator(value, false, 0, 0) {}
    wxObject* Clone() const override { return new CountingNumberValidator(*this); }
    bool Validate(wxWindow* parent) override;
};
