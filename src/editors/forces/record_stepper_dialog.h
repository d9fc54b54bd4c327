// The dialog of the single-record editors: one record of a table at a time,
// named in the title line (9023), its fields bound to an edit copy, and
// "Last" (8152) and "Next" (8153) to step through the table; "Next" on the
// last record appends a new one and reads "New" there. OK stores the record
// shown; stepping away from a changed or new record asks whether to store
// it (Yes, No, or Cancel, which stays on the record as typed), once its
// fields pass OK's checks (a text that does not read, or a number outside
// a field's limits, stops the step with OK's message; a record the user has
// not touched is not checked). A new record starts from the kind's
// defaults, each limited field brought within its limits. A new record the
// user declines, leaves by Cancel, or leaves untouched by any way (Last,
// New, OK; as the list editors drop one, RecordListDialog, without a
// question) is taken out of the table again; records stored on the way
// stay.
//
// A kind of record gives its declaration (record_stepper_kind.h) and its
// layout (CreateControls); nothing of the stepping is written per kind.
#pragma once

#include "base/record_list_dialog.h"
#include "base/report.h"
#include "editors/forces/record_stepper_kind.h"

#include <algorithm>
#include <memory>
#include <string>

// One kind's table and the edit copy of the record shown, for the dialog.
// Indices are 0-based.
class StepperRecords {
public:
    virtual ~StepperRecords() = default;
    virtual const StepperTexts& Texts() const = 0;
    virtual int Count() const = 0;
    // Appends a record (its slot as it is); false, after the kind's
    // allocation message, when the table cannot grow.
    virtual bool Append() = 0;
    // Makes room for record index; false after the allocation message.
    virtual bool MakeRoom(int index) = 0;
    // Takes record index out of the table (the last record, appended
    // without room, is only uncounted).
    virtual void Remove(int index) = 0;
    virtual int& Selection() = 0;
    virtual void Defaults(int index) = 0;
    virtual void Load(int index) = 0;
    virtual void Store(int index) = 0;
    virtual bool Differs(int index) = 0;
    // Binds the controls of the fields to the edit copy.
    virtual void Bind(Validialog& dialog) = 0;
    // The id of the first field that takes typed text (0 for none).
    virtual int FirstTextFieldId() const = 0;
};

template <class Record>
class StepperRecordsOf : public StepperRecords {
public:
    explicit StepperRecordsOf(const StepperKind<Record>& kind)
        : kind_(kind), ticks_(new bool[kind.fields.size()]())
    {
    }

    const StepperTexts& Texts() const override { return kind_.texts; }
    int Count() const override { return kind_.table->count; }
    bool Append() override
    {
        if (kind_.table->full() && !GrowArray(*kind_.table, 0, kind_.texts.table_name.c_str()))
            return false;
        ++kind_.table->count;
        return true;
    }
    bool MakeRoom(int index) override
    {
        while (index >= kind_.table->capacity())
            if (!GrowArray(*kind_.table, 0, kind_.texts.table_name.c_str()))
                return false;
        return true;
    }
    void Remove(int index) override
    {
        // An appended record that found no room is only uncounted.
        if (index == kind_.table->count - 1 && index >= kind_.table->capacity()) {
            --kind_.table->count;
            return;
        }
        kind_.table->RemoveAt(index);
    }
    int& Selection() override { return *kind_.selection; }
    void Defaults(int index) override
    {
        Record& record = (*kind_.table)[index];
        kind_.defaults(record);
        // A new record is one its own limits take.
        for (const StepField<Record>& f : kind_.fields)
            if (f.check_range)
                f.word(record) = std::clamp(f.word(record), f.minimum, f.maximum);
    }
    void Load(int index) override { LoadStepRecord(kind_, (*kind_.table)[index], edit_, ticks_.get()); }
    void Store(int index) override { StoreStepRecord(kind_, edit_, ticks_.get(), (*kind_.table)[index]); }
    bool Differs(int index) override { return StepRecordDiffers(kind_, (*kind_.table)[index], edit_, ticks_.get()); }
    int FirstTextFieldId() const override
    {
        for (const StepField<Record>& f : kind_.fields)
            if (f.type == StepType::Integer || f.type == StepType::Real || f.type == StepType::ExactReal)
                return f.id;
        return 0;
    }
    void Bind(Validialog& dialog) override
    {
        for (std::size_t i = 0; i < kind_.fields.size(); ++i) {
            const StepField<Record>& f = kind_.fields[i];
            switch (f.type) {
            case StepType::Integer:
                if (f.check_range)
                    dialog.BindInt(f.id, &f.word(edit_), true, f.minimum, f.maximum);
                else
                    dialog.BindInt(f.id, &f.word(edit_));
                break;
            case StepType::Choice: dialog.BindRadioBox(f.id, &f.word(edit_)); break;
            case StepType::RefinedBox: dialog.BindCheckBox(f.id, &ticks_[i]); break;
            case StepType::Real:
            case StepType::ExactReal: dialog.BindDouble(f.id, &f.real(edit_)); break;
            }
        }
    }

private:
    const StepperKind<Record>& kind_;
    Record edit_{};
    std::unique_ptr<bool[]> ticks_;
};

class RecordStepperDialog : public RecordListDialog {
public:
    enum { ID_LAST = 8152, ID_NEXT = 8153, ID_TITLE_LINE = 9023 };

    explicit RecordStepperDialog(std::unique_ptr<StepperRecords> records);

    // Edits record `number` (1-based, within the table); with add_mode the
    // caller has just appended it and it gets the kind's defaults. True when
    // the editor ended with OK (the record shown is then stored).
    bool Run(int number, int add_mode, wxWindow* parent);

    // 1-based number of the record shown.
    int RecordNumber() const { return selected_ + 1; }

    void OnLast(wxCommandEvent& event);
    void OnNext(wxCommandEvent& event);
    // A field changed: the record shown counts as touched.
    void OnFieldTouched(wxCommandEvent& event);

protected:
    // The kind's controls and sizers (fit: the sizer fits the dialog).
    virtual void CreateControls(bool fit) = 0;

    // The title line 9023 ("Static0" until the title is written), 290 or
    // 350 wide, and the Last and Next buttons in a sizer of the given
    // orientation.
    wxWindow* CreateTitleLine(int width);
    wxSizer* CreateStepButtons(int orientation);

    int RecordCount() const override;
    void ShowSelectedRecord() override;
    void StoreSelectedRecord() override;
    void RemoveSelectedRecord() override;
    void FillRecordList() override;

private:
    // The record shown may be left: untouched since it was shown, or its
    // fields pass OK's checks (CanLeaveRecord).
    bool MayLeave();
    // The fields read into the edit copy, which differs from the record.
    bool IsChanged();
    // A question of the kind's, Yes/No/Cancel, empty caption: the answer
    // (wxYES, wxNO, wxCANCEL: stay on the record as it stands).
    int AskToStore(const std::string& question);
    // What becomes of the record shown as the user steps away from it: 0
    // when nothing of it needs an answer (unchanged and stored before),
    // wxNO without a question for a new record left untouched, else the
    // answer to question (AskToStore).
    int AnswerOnLeaving(const std::string& question);
    // The record shown in the fields, the title line and the Next label.
    void ShowRecord();
    void UpdateTitle();

    std::unique_ptr<StepperRecords> records_;
    // Nonzero while the records shown were appended for this run.
    int add_count_ = 0;
    // The record shown was filled with defaults and not yet answered for.
    bool new_record_ = false;
    // The user changed a field since the record was shown.
    bool touched_ = false;
};
