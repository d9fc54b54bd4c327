// Program entry point: the arguments are kept as the system gave them
// (bytes), then the toolkit runs the application.
#include "app/queltan_app_gui.h"
#include "platform/end_request.h"

wxIMPLEMENT_APP_NO_MAIN(RealApp);

int main(int argc, char** argv)
{
    SetRawArguments(argc, argv);
    const int code = wxEntry(argc, argv);
    // Ended in order by a signal: the exit status tells which, as the
    // signal's own would.
    if (const int signal_number = EndRequestSignal())
        return 128 + signal_number;
    return code;
}
