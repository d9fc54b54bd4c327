// Reading the X clipboard with xclip while this process owns it: the event
// loop serves the selection while xclip runs on a worker thread.
#pragma once

#include "support/gui_harness.h"
#include "support/image_oracle.h"
#include "support/test_paths.h"
#include "support/wait_for.h"

#include <wx/clipbrd.h>

#include <atomic>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// Nothing on the clipboard: the toolkit takes it from whoever held it (this
// program's own text fields serve theirs past the toolkit) and gives it up.
inline void EmptyClipboard()
{
    if (wxTheClipboard->Open()) {
        wxTheClipboard->SetData(new wxTextDataObject("emptied"));
        wxTheClipboard->Clear();
        wxTheClipboard->Close();
    }
}

// The X server's clipboard is one for every test that shares the server:
// a test that puts a picture there and reads it back holds its turn, so no
// other test process takes the clipboard in between. (A lock file in the
// build folder, which only the tests use.)
class ClipboardTurn {
public:
    ClipboardTurn()
    {
        const std::string path = std::string(QUELTAN_BIN_DIR) + "/../x_clipboard.lock";
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ >= 0)
            while (::flock(fd_, LOCK_EX) != 0) {
            }
    }
    // The clipboard is given up before the turn passes on. A program that
    // ends while its toolkit still believes it owns the clipboard (it has
    // not yet seen that another took it) clears it on its way out, under
    // the test whose turn it is by then.
    // The primary selection too: taken first, so that another program
    // that held it for the test (xclip) lets it go and ends.
    ~ClipboardTurn()
    {
        EmptyClipboard();
        wxTheClipboard->UsePrimarySelection(true);
        if (wxTheClipboard->Open()) {
            wxTheClipboard->SetData(new wxTextDataObject("turn over"));
            wxTheClipboard->Clear();
            wxTheClipboard->Close();
        }
        wxTheClipboard->UsePrimarySelection(false);
        if (fd_ >= 0)
            ::close(fd_);
    }
    ClipboardTurn(const ClipboardTurn&) = delete;
    ClipboardTurn& operator=(const ClipboardTurn&) = delete;

private:
    int fd_ = -1;
};

// Runs xclip for the clipboard's target ("TARGETS" lists them) with its
// output going to out_path; the tool's status, with its messages for the
// failure's report. selection "primary" reads the primary selection.
inline ToolRun ReadClipboardTarget(const std::string& target, const std::string& out_path,
                                   const std::string& selection = "clipboard")
{
    ToolRun run;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        run = RunTool("xclip -selection " + selection + " -t " + Quoted(target) + " -o > " + Quoted(out_path) + " 2> " +
                          Quoted(out_path + ".err"),
                      out_path + ".log");
        done = true;
    });
    // The event loop must serve the request until xclip is done: joining
    // without it would leave xclip waiting for an answer.
    WaitFor([&] { return done.load(); }, 120000, PumpEvents);
    worker.join();
    run.output += ReadWholeFile(out_path + ".err");
    return run;
}

// Another program (xclip) takes selection ("clipboard" or "primary") with
// the bytes of file under target, and holds it until a program takes it
// from it (ClipboardTurn does at its end). True once it offers target.
inline bool OfferFromOtherProgram(const std::string& selection, const std::string& target, const std::string& file)
{
    if (RunTool("xclip -selection " + selection + " -t " + Quoted(target) + " -i " + Quoted(file), file + ".offer.log").status != 0)
        return false;
    const std::string targets = file + ".targets";
    return WaitFor(
        [&] {
            ReadClipboardTarget("TARGETS", targets, selection);
            return ReadWholeFile(targets).find(target + "\n") != std::string::npos;
        },
        10000, PumpEvents);
}
