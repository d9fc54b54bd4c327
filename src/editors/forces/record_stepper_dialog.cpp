#include "editors/forces/record_stepper_dialog.h"

#include "base/app_globals.h"
#include "base/utilities.h"
#include "base/utilities_gui.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

RecordStepperDialog::RecordStepperDialog(std::unique_ptr<StepperRecords> records) : records_(std::move(records)) {}

bool RecordStepperDialog::Run(int number, int add_mode, wxWindow* parent)
{
    const StepperTexts& texts = records_->Texts();
    // The record the caller appended for add mode goes again when the
    // editor cannot open, as when the user declines it: an empty record
    // must not stay counted.
    const auto drop_appended = [&] {
        if (add_mode && number >= 1 && number <= records_->Count())
            records_->Remove(number - 1);
        return false;
    };
    if (!Create(parent, FromBytes(texts.title), texts.help_key))
        return drop_appended();
    selected_ = number - 1;
    add_count_ = add_mode;
    new_record_ = false;
    if (add_mode) {
        if (!records_->MakeRoom(selected_))
            return drop_appended();
        records_->Defaults(selected_);
        new_record_ = true;
    }
    records_->Load(selected_);
    CreateControls(true);
    records_->Bind(*this);
    Bind(wxEVT_BUTTON, &RecordStepperDialog::OnLast, this, ID_LAST);
    Bind(wxEVT_BUTTON, &RecordStepperDialog::OnNext, this, ID_NEXT);
    // The fields are stored when the record is left: a change of any of
    // them marks the record touched.
    Bind(wxEVT_TEXT, &RecordStepperDialog::OnFieldTouched, this);
    Bind(wxEVT_CHECKBOX, &RecordStepperDialog::OnFieldTouched, this);
    Bind(wxEVT_RADIOBOX, &RecordStepperDialog::OnFieldTouched, this);
    touched_ = false;
    UpdateTitle();
    if (new_record_)
        MarkNewRecord();
    fields_ready_ = true;
    SetFirstField(FindWindow(records_->FirstTextFieldId()));
    if (RunModal() == wxID_OK) {
        // OK took an untouched new record out again (RecordListDialog): the
        // record shown is the one before it, if any.
        if (selected_ < records_->Count())
            records_->Store(selected_);
        return true;
    }
    // A record the user never stored goes again.
    if (new_record_)
        records_->Remove(selected_);
    return false;
}

void RecordStepperDialog::OnFieldTouched(wxCommandEvent& event)
{
    event.Skip();
    if (fields_ready_) {
        touched_ = true;
        RecordTouched();
    }
}

bool RecordStepperDialog::MayLeave()
{
    // What the user did not touch is left as it came (a record read from a
    // file), whatever OK would say of it.
    return !touched_ || CanLeaveRecord();
}

void RecordStepperDialog::OnLast(wxCommandEvent&)
{
    if (selected_ == 0 || !MayLeave())
        return;
    const int answer = AnswerOnLeaving(records_->Texts().last_question);
    if (answer == wxCANCEL)
        return;
    if (answer == wxYES)
        records_->Store(selected_);
    else if (answer == wxNO && new_record_)
        records_->Remove(selected_);
    if (answer != 0)
        new_record_ = false;
    add_count_ = 0;
    --selected_;
    records_->Selection() = selected_;
    ShowRecord();
}

void RecordStepperDialog::OnNext(wxCommandEvent&)
{
    if (!MayLeave())
        return;
    const bool appended = selected_ + 1 >= records_->Count();
    if (appended) {
        if (!records_->Append())
            return;
        ++add_count_;
    }
    int next = selected_ + 1;
    if (const int answer = AnswerOnLeaving(records_->Texts().next_question)) {
        if (answer == wxCANCEL) {
            // The record stays with what was typed; the record appended
            // for the step goes again.
            if (appended) {
                records_->Remove(records_->Count() - 1);
                --add_count_;
            }
            return;
        }
        if (answer == wxYES) {
            records_->Store(selected_);
        } else if (new_record_) {
            // Declined while still new: it goes, and the record appended
            // now takes its number.
            records_->Remove(selected_);
            --next;
        }
        new_record_ = false;
    }
    selected_ = next;
    records_->Selection() = selected_;
    if (add_count_ != 0) {
        records_->Defaults(selected_);
        new_record_ = true;
    }
    ShowRecord();
    // A new record is typed from its first field.
    if (new_record_)
        FocusAndSelect(FindWindow(records_->FirstTextFieldId()));
}

wxWindow* RecordStepperDialog::CreateTitleLine(int width)
{
    return new wxStaticText(this, ID_TITLE_LINE, "Static0", wxDefaultPosition, wxSize(width, -1));
}

wxSizer* RecordStepperDialog::CreateStepButtons(int orientation)
{
    auto* sizer = new wxBoxSizer(orientation);
    const wxSize size(default_control_size.width, default_control_size.height);
    sizer->Add(new wxButton(this, ID_LAST, "Last", wxDefaultPosition, size), 0, wxALL, 2);
    sizer->Add(20, 10);
    sizer->Add(new wxButton(this, ID_NEXT, "Next", wxDefaultPosition, size), 0, wxALL, 2);
    return sizer;
}

int RecordStepperDialog::RecordCount() const { return records_->Count(); }

void RecordStepperDialog::ShowSelectedRecord()
{
    // A new record dropped as the only one leaves nothing to show.
    if (selected_ >= records_->Count())
        return;
    records_->Load(selected_);
    records_->Selection() = selected_;
}

void RecordStepperDialog::StoreSelectedRecord() { records_->Store(selected_); }

void RecordStepperDialog::RemoveSelectedRecord()
{
    records_->Remove(selected_);
    new_record_ = false;
}

void RecordStepperDialog::FillRecordList() { UpdateTitle(); }

bool RecordStepperDialog::IsChanged()
{
    ReadFields();
    return records_->Differs(selected_);
}

int RecordStepperDialog::AskToStore(const std::string& question)
{
    return AskQuestion(question, "", wxYES_NO | wxCANCEL);
}

int RecordStepperDialog::AnswerOnLeaving(const std::string& question)
{
    // A new record the user never touched goes without a word, as the list
    // editors drop one: as if the question had been declined.
    if (new_record_ && UntouchedNewRecord())
        return wxNO;
    if (IsChanged() || new_record_)
        return AskToStore(question);
    return 0;
}

void RecordStepperDialog::ShowRecord()
{
    ShowSelected();
    ShowRecords();
    touched_ = false;
    if (new_record_)
        MarkNewRecord();
}

void RecordStepperDialog::UpdateTitle()
{
    const int number = selected_ + 1;
    SetControlLabel(ID_TITLE_LINE, FromBytes(FormatString(records_->Texts().title_format.c_str(),
                                                          add_count_ != 0 ? "Add" : "Revise", number)));
    SetControlLabel(ID_NEXT, number < records_->Count() ? "Next" : "New");
}
