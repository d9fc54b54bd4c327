// The main program of the benchmarks that draw: the toolkit started (under
// an X server), the benchmarks run, the toolkit shut down.
#pragma once

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/init.h>

#include <functional>

namespace bench {

// prepare (if any) runs once the toolkit is up.
inline int RunWxBenchmarks(int argc, char** argv, const std::function<void()>& prepare = {})
{
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv))
        return 2;
    wxTheApp->CallOnInit();
    if (prepare)
        prepare();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}

} // namespace bench
