// TextPrintout: prints a text file with the toolkit's printing framework,
// page by page, with "Page %d" centred at the foot of each page. The paper
// is paper_id, the margins page_margins, the font text_font_settings.
#pragma once

#include "base/text_printout_pages.h"

#include <wx/print.h>

#include <string>

class TextPrintout : public wxPrintout {
public:
    explicit TextPrintout(const std::string& path);

    bool OnBeginDocument(int start_page, int end_page) override;
    void OnEndDocument() override;
    bool HasPage(int page) override;
    bool OnPrintPage(int page) override;
    void GetPageInfo(int* min_page, int* max_page, int* selection_from, int* selection_to) override;

    // The estimate of the last page count: lines per page and pages.
    int LinesPerPage() const { return lines_per_page_; }
    int PageCount() const { return page_count_; }

private:
    bool PrintPageText(wxDC& dc, int page);
    // Maps dc in points and selects the printer font into it.
    void SelectPrinterFont(wxDC& dc);
    // The next line of the file; false at its end. `last` is set when the
    // line returned is the file's last one.
    bool NextLine(std::string& line, bool& last);
    bool OpenFile();
    // The file's lines counted (an open failure reported once).
    void CountLines();

    // The file, read a line at a time.
    TextLineReader file_;
    bool file_open_ = false;
    bool open_failure_reported_ = false;
    bool lines_counted_ = false;
    long long lines_in_file_ = 0;
    long long lines_read_ = 0;
    std::string path_;
    bool first_line_pending_ = true;
    bool more_pages_ = true;
    int lines_per_page_ = 1;
    int page_count_ = 1;
    int line_total_ = 1;
    int lines_done_ = 0;
    int left_margin_ = 0;
    int top_margin_ = 0;
    int bottom_margin_ = 0;
    int page_width_ = 0;
    int usable_height_ = 0;
};
