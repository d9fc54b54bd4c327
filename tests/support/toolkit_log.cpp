#include "support/toolkit_log.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <sys/types.h>

namespace {

// GLib's structured log, as its header declares it (the tests are built
// without GLib's headers; its functions are looked up in the running
// program, which the toolkit has linked with GLib).
struct LogField {
    const char* key;
    const void* value;
    ssize_t length;
};
constexpr int kLevelCritical = 1 << 3;
constexpr int kLevelWarning = 1 << 4;
constexpr int kWriterHandled = 1;
using LogWriter = int (*)(int level, const LogField* fields, std::size_t count, void* data);
using SetLogWriter = void (*)(LogWriter writer, void* data, void (*destroy)(void*));

LogWriter default_writer = nullptr;

// Messages printed but not failed: the test machine has no system D-Bus,
// which GTK's printing asks for network printers. Every other message fails
// its test.
const char* const kTolerated[] = {
    "Couldn't connect to D-Bus system bus",
};

// Printed by the late callbacks of a file chooser that a test answered
// unshown (see NoteFileChooserAnsweredUnshown): whichever of its tree
// view's functions the callbacks reach (a loaded machine reaches more of
// them), the assertion names the tree view, its column or its selection,
// already gone.
const char* const kAfterUnshownChooser[] = {
    "assertion 'GTK_IS_TREE_VIEW (tree_view)' failed",
    "assertion 'GTK_IS_TREE_VIEW_COLUMN (tree_column)' failed",
    "assertion 'GTK_IS_TREE_SELECTION (selection)' failed",
};

bool chooser_answered_unshown = false;

bool Tolerated(const std::string& message)
{
    for (const char* text : kTolerated)
        if (message.find(text) != std::string::npos)
            return true;
    if (chooser_answered_unshown)
        for (const char* text : kAfterUnshownChooser)
            if (message.find(text) != std::string::npos)
                return true;
    return false;
}

std::string FieldText(const LogField& field)
{
    if (!field.value)
        return "";
    const char* text = static_cast<const char*>(field.value);
    return field.length < 0 ? std::string(text) : std::string(text, static_cast<std::size_t>(field.length));
}

int CheckToolkitMessage(int level, const LogField* fields, std::size_t count, void* data)
{
    if (level & (kLevelCritical | kLevelWarning)) {
        std::string domain = "GLib", message;
        for (std::size_t i = 0; i < count; ++i) {
            if (std::strcmp(fields[i].key, "GLIB_DOMAIN") == 0)
                domain = FieldText(fields[i]);
            else if (std::strcmp(fields[i].key, "MESSAGE") == 0)
                message = FieldText(fields[i]);
        }
        if (!Tolerated(message))
            ADD_FAILURE() << domain << ((level & kLevelCritical) ? "-CRITICAL: " : "-WARNING: ") << message;
    }
    return default_writer ? default_writer(level, fields, count, data) : kWriterHandled;
}

} // namespace

void FailTestsOnToolkitWarnings()
{
    const auto set_writer = reinterpret_cast<SetLogWriter>(dlsym(RTLD_DEFAULT, "g_log_set_writer_func"));
    default_writer = reinterpret_cast<LogWriter>(dlsym(RTLD_DEFAULT, "g_log_writer_default"));
    if (!set_writer || !default_writer) {
        ADD_FAILURE() << "GLib's log writer functions are not in the program";
        return;
    }
    set_writer(CheckToolkitMessage, nullptr, nullptr);
}

void NoteFileChooserAnsweredUnshown() { chooser_answered_unshown = true; }
