// What the program asks of the toolkit (GTK) and of the X display itself,
// where wxWidgets has no call for it. Everything that reaches past
// wxWidgets is here, compiled against the toolkit's own headers, but for
// the accessible object of a self-drawn text field (text_accessible.h).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class wxDC;
class wxPrintData;
class wxString;

// Closes the innermost shown modal window (one that no other shown modal
// window stands over) as its close box would; false when none is shown.
// The toolkit's own boxes and choosers are among them, which the
// program's window list does not hold.
bool CloseInnermostModalWindow();

// Makes the print dialog's "Print to File" propose folder. Nothing when
// folder is empty or the print data are not the toolkit's.
void ProposePrintToFileFolder(wxPrintData& data, const std::string& folder);

// While it lives, a print that the print dialog sends to its "Print to
// File" printer, naming a file on this machine, is written by the toolkit
// into private_file instead (a file of the run's private folder), and the
// file the user named is Named(): the toolkit makes its file readable by
// others before it narrows it, so the program puts it in place itself. As
// the print's job ends written, place(Named()) puts it there, and says
// whether it did. The toolkit records the job's file among the user's
// recent files as the job ends, written or not: the file named once the
// print is there; else the private file, which is taken out again as soon
// as the toolkit has recorded it (its entry cannot be the user's), so that
// an entry the named file had stays as it was. One at a time.
class PrintToFileDiversion {
public:
    PrintToFileDiversion(const std::string& private_file, std::function<bool(const std::string& named)> place);
    ~PrintToFileDiversion();
    PrintToFileDiversion(const PrintToFileDiversion&) = delete;
    PrintToFileDiversion& operator=(const PrintToFileDiversion&) = delete;

    // The file the user named for the print; empty when the print was not
    // diverted (another printer, a file elsewhere than on this machine, the
    // dialog's preview, or no print at all).
    const std::string& Named() const { return named_; }
    // Whether the job of a print to Named() has ended (and place was asked
    // when it ended written).
    bool Ended() const { return ended_; }

private:
    friend struct PrintToFileHook;

    std::string private_file_;
    std::function<bool(const std::string&)> place_;
    std::string named_;
    // The two addresses of a diverted print: the user's and the private one.
    std::string named_uri_;
    std::string diverted_uri_;
    bool ended_ = false;
    struct Hook {
        unsigned signal = 0;
        unsigned long id = 0;
    };
    Hook apply_, preview_, job_status_;
};

// The places between the characters of text where a caret may stand, and
// where the toolkit draws each when dc draws text in its font from x 0:
// between grapheme clusters (never between a letter and its combining
// marks), inside a ligature spread evenly over its letters. index holds
// character indexes of text (0 first, text.length() last); x their x in
// pixels; clean whether text cut there draws its two parts as the whole
// (no glyph spans the cut). text holds no tab and no line break.
struct CaretPlaces {
    std::vector<std::size_t> index;
    std::vector<double> x;
    std::vector<bool> clean;
};
CaretPlaces MeasureCaretPlaces(wxDC& dc, const wxString& text);

// What the toolkit finds at the places between the characters of text (no
// line break inside), by the rules of the text's scripts: entry i is the
// place before character i, the last the place after the last character.
struct TextBreaks {
    std::vector<bool> word_start;
    std::vector<bool> word_end;
    // Backspace at the place takes only the last character before it, not
    // the whole cluster (a vowel sign of Devanagari or Thai goes alone; a
    // letter with its accent, or an emoji with its modifiers, goes whole).
    std::vector<bool> backspace_takes_character;
};
TextBreaks FindTextBreaks(const wxString& text);

// Calls on_loss when the connection to the X display is lost, before the
// handler the toolkit installed (which tells the user and ends the
// process). Called once the toolkit has opened its display; nothing when
// the display is not an X display.
void CallWhenDisplayIsLost(void (*on_loss)());

// Keeps the place that the toolkit gives for each top-level window the
// corner of its frame under a window manager that clears the frame
// extents of a window it lets go (openbox does, as a dialog or window of
// the program hides). The toolkit takes the extents last told of any
// window as those of every window framed alike: while they are cleared it
// takes a window's place to be the corner inside the frame (its edge and
// title bar further right and lower), and a window stored there comes back
// that much further at the next start. The cleared extents of a hidden
// window of the program are held back, and whatever the manager tells of
// the frame of a window it has framed and let go: the toolkit reads the
// extents anew as it handles the notice, when the manager may have
// cleared them since. Nothing when the display is not an X display; once
// is enough.
void KeepWindowPlacesTrue();
