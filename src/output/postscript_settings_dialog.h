// The device settings of PostScript output: "PostScript Settings"
// (resolution, printer port, page size and margins, transfer function,
// preview colour) and "PostScript Transfer Function" (the grey transmitted
// for each nominal grey 0.0, 0.1, ..., 1.0).
#pragma once

#include "base/validialog_gui.h"
#include "output/output_settings.h"

#include <string>

class Cpsset : public Validialog {
public:
    enum {
        ID_DPI_LABEL = 18466,
        ID_TRANSFER = 18468,
        ID_MARGIN_ACROSS = 18486,
        ID_MARGIN_DOWN = 18487,
        ID_SIZE_ACROSS = 18488,
        ID_SIZE_DOWN = 18489,
        ID_DPI = 18497,
        ID_PREVIEW_COLOUR = 18536,
        ID_PORT = 18537,
        ID_PORT_LABEL = 18538,
        ID_CUSTOM_FUNCTION = 18539,
    };

    // Shows the settings in the preference length unit; OK stores them into
    // PostScriptSettings. True on OK.
    bool Run(wxWindow* parent);

    // The port must be one word: the preference line separates its values
    // by blanks.
    bool Validate() override;

private:
    void CreateControls();
    // "Set Custom Function...": the transfer table, stored on its own OK.
    void OnCustomFunction(wxCommandEvent& event);

    std::string port_;
    double dots_per_unit_ = 0.0;
    double margin_across_ = 0.0;
    double margin_down_ = 0.0;
    double page_width_ = 0.0;
    double page_height_ = 0.0;
    int custom_transfer_ = 0;
    int preview_mono_ = 0;
};

class Ctransfer : public Validialog {
public:
    // The ids of the fields of entries 0 to 10.
    static const int kFieldIds[kPostScriptTransferPoints];

    // Shows the transfer table; OK stores the eleven values (each 0 to 1).
    // True on OK.
    bool Run(wxWindow* parent);

private:
    void CreateControls();

    double values_[kPostScriptTransferPoints] = {};
};
