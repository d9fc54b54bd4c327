// Program entry point: the arguments are kept as the system gave them
// (bytes), then the toolkit runs the application.
#include "app/queltan_app_gui.h"

wxIMPLEMENT_APP_NO_MAIN(RealApp);

int main(int argc, char** argv)
{
    SetRawArguments(argc, argv);
    return wxEntry(argc, argv);
}
