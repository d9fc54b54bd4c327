#include "base/text_printout.h"

#include "base/app_globals.h"
#include "base/report.h"
#include "base/text_document.h"
#include "base/text_printout_pages.h"
#include "document/defaults.h"
#include "output/output_state.h"
#include "platform/installed_faces.h"
#include "platform/system_reason.h"

#include <wx/dc.h>
#include <wx/paper.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// The printer font, made anew for each use from text_font_settings.
wxFont text_printer_font;

void MakePrinterFont(int height)
{
    const PlotFont& s = text_font_settings;
    wxFontInfo info(std::abs(height) > 0 ? std::abs(height) : 1);
    info.Family(wxFONTFAMILY_MODERN).Style(wxFONTSTYLE_NORMAL);
    text_printer_font = wxFont(info);
    SetInstalledFace(text_printer_font, wxString::From8BitData(s.face.c_str()));
    int weight = 10 * s.weight;
    if (weight >= wxFONTWEIGHT_THIN && weight <= wxFONTWEIGHT_MAX)
        text_printer_font.SetNumericWeight(weight);
}

} // namespace

TextPrintout::TextPrintout(const std::string& path) : wxPrintout("My printout"), path_(path) {}

bool TextPrintout::OpenFile()
{
    if (!file_open_) {
        file_open_ = file_.Open(path_);
        lines_read_ = 0;
    }
    return file_open_;
}

void TextPrintout::GetPageInfo(int* min_page, int* max_page, int* selection_from, int* selection_to)
{
    *min_page = 1;
    *max_page = 99;
    *selection_from = 1;
    *selection_to = 99;
    // The line height is measured as the pages are printed: in points, in
    // the printer font of the text windows' settings.
    int line_height = 12;
    if (wxDC* dc = GetDC()) {
        SelectPrinterFont(*dc);
        wxCoord w = 0;
        wxCoord h = 0;
        dc->GetTextExtent("QXkmmjj", &w, &h);
        line_height = h;
    }
    int page_height = 792;
    if (const wxPrintPaperType* paper = wxThePrintPaperDatabase
                                            ? wxThePrintPaperDatabase->FindPaperType(static_cast<wxPaperSize>(paper_id))
                                            : nullptr)
        page_height = PaperHeightPoints(paper->GetHeight());
    lines_per_page_ = TextLinesPerPage(page_height, page_margins[2], page_margins[3], line_height);

    CountLines();
    *max_page = page_count_;
    *selection_to = page_count_;
}

void TextPrintout::CountLines()
{
    lines_in_file_ = CountTextFileLines(path_);
    lines_counted_ = true;
    if (lines_in_file_ < 0) {
        if (!open_failure_reported_)
            ShowMessage(WithSystemReason("Printing - file open failed: " + path_, errno), "Error");
        open_failure_reported_ = true;
        lines_in_file_ = 0;
    }
    line_total_ = static_cast<int>(std::min<long long>(lines_in_file_, INT_MAX - 1)) + 1;
    page_count_ = TextPageCount(line_total_, lines_per_page_);
}

bool TextPrintout::OnBeginDocument(int start_page, int end_page)
{
    if (!wxPrintout::OnBeginDocument(start_page, end_page))
        return false;
    more_pages_ = true;
    int width = 0;
    int height = 0;
    GetPageSizePixels(&width, &height);
    if (height == 0)
        height = 2500;
    int ppi_x = 0;
    int ppi_y = 0;
    GetPPIPrinter(&ppi_x, &ppi_y);
    if (ppi_x < 50)
        ppi_x = 72;
    if (ppi_y < 50)
        ppi_y = 72;
    page_width_ = RoundPoints(width * 72.0 / ppi_x);
    int page_height = RoundPoints(height * 72.0 / ppi_y);
    left_margin_ = RoundPoints(72.0 * page_margins[1]);
    top_margin_ = RoundPoints(72.0 * page_margins[2]);
    bottom_margin_ = RoundPoints(72.0 * page_margins[3]);
    usable_height_ = page_height - top_margin_ - bottom_margin_;
    lines_done_ = 0;
    first_line_pending_ = true;
    if (!lines_counted_)
        CountLines();
    // From the file's first line.
    file_.Close();
    file_open_ = false;
    OpenFile();
    return true;
}

void TextPrintout::OnEndDocument()
{
    wxPrintout::OnEndDocument();
    file_.Close();
    file_open_ = false;
}

bool TextPrintout::HasPage(int) { return more_pages_; }

bool TextPrintout::OnPrintPage(int page)
{
    wxDC* dc = GetDC();
    if (!dc) {
        ShowMessage("Failed to get printer DC", "Error");
        return false;
    }
    SelectPrinterFont(*dc);
    // The page is printed whether or not more follow; HasPage ends the run
    // (a false answer here would cancel the whole job on some back ends).
    PrintPageText(*dc, page);
    return true;
}

void TextPrintout::SelectPrinterFont(wxDC& dc)
{
    // Work in points (72 per inch of the printer) with the origin at the
    // page's top left.
    // (the context's own resolution: the printout's printer resolution is
    // not always the one the context draws in).
    wxSize ppi = dc.GetPPI();
    int ppi_x = ppi.x < 50 ? 72 : ppi.x;
    int ppi_y = ppi.y < 50 ? 72 : ppi.y;
    dc.SetMapMode(wxMM_TEXT);
    dc.SetUserScale(ppi_x / 72.0, ppi_y / 72.0);
    dc.SetDeviceOrigin(0, 0);
    int dpi = static_cast<int>(output_dots_per_inch);
    if (dpi < 1)
        dpi = 96;
    MakePrinterFont(RoundPoints(text_font_settings.point_size * 72.0 / dpi));
    if (text_printer_font.IsOk())
        dc.SetFont(text_printer_font);
    else
        ShowWarning("Printer font selection failed");
}

bool TextPrintout::NextLine(std::string& line, bool& last)
{
    first_line_pending_ = false;
    // An empty file still has one (empty) line to print.
    if (lines_in_file_ == 0 && lines_read_ == 0) {
        ++lines_read_;
        line.clear();
        last = true;
        return true;
    }
    if (!file_open_ || lines_read_ >= lines_in_file_ || !file_.Next(line))
        return false;
    ++lines_read_;
    last = lines_read_ >= lines_in_file_;
    return true;
}

bool TextPrintout::PrintPageText(wxDC& dc, int page)
{
    int y = top_margin_;
    int x = left_margin_;
    dc.SetPen(*wxBLACK_PEN);
    dc.SetTextForeground(*wxBLACK);

    wxString footer = wxString::Format("Page %d", page);
    wxCoord w = 0;
    wxCoord h = 0;
    dc.GetTextExtent(footer, &w, &h);
    if (h < 1)
        h = 1;
    dc.DrawText(footer, (page_width_ - w) / 2, usable_height_ + top_margin_ - 4 * h / 3);

    int limit = usable_height_ - 3 * h;
    std::string line;
    bool last = false;

    // Printing that starts at a later page reads through the earlier ones.
    if (first_line_pending_ && page != 1) {
        for (int p = 1; p < page; ++p) {
            int on_page = 0;
            while (y <= limit + top_margin_ || on_page == 0) {
                if (!NextLine(line, last) || ++lines_done_ >= line_total_ || last)
                    return false;
                y += h;
                ++on_page;
            }
            y = top_margin_;
        }
    }

    // At least one line per page, even when the page is too small for one.
    int on_page = 0;
    while (y <= limit + top_margin_ || on_page == 0) {
        if (!NextLine(line, last)) {
            more_pages_ = false;
            return false;
        }
        y += h;
        ++on_page;
        // As the text window shows it: UTF-8 as its characters.
        dc.DrawText(TextFromBytes(line), x, y);
        if (last) {
            more_pages_ = false;
            return false;
        }
        if (++lines_done_ >= line_total_) {
            more_pages_ = false;
            return false;
        }
    }
    return true;
}
