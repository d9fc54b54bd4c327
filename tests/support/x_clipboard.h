// Reading the X clipboard with xclip while this process owns it: the event
// loop serves the selection while xclip runs on a worker thread.
#pragma once

#include "support/gui_harness.h"
#include "support/image_oracle.h"
#include "support/wait_for.h"

#include <atomic>
#include <string>
#include <thread>

// Runs xclip for the clipboard's target ("TARGETS" lists them) with its
// output going to out_path; the tool's status and messages.
inline ToolRun ReadClipboardTarget(const std::string& target, const std::string& out_path)
{
    std::atomic<bool> done{false};
    ToolRun run;
    std::thread worker([&] {
        run = RunTool("xclip -selection clipboard -t " + target + " -o > " + Quoted(out_path) + " 2> " +
                          Quoted(out_path + ".err"),
                      out_path + ".log");
        done = true;
    });
    WaitFor([&] { return done.load(); }, 20000, PumpEvents);
    worker.join();
    return run;
}
