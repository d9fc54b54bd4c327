// A stand-in of the symmetric eigen solver, preloaded into the program by
// a test: the first solve off the program's main thread (one large enough
// to run beside the progress window) asks the program to end by SIGTERM
// (unless QUELTAN_SLOW_SOLVE_SIGNAL is 0: the test signals itself), then
// takes QUELTAN_SLOW_SOLVE_SECONDS seconds (10 without it) before it
// solves, as a large structure's solve takes that long: the halted run
// reaches its next halt poll only then.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include <dlfcn.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
std::atomic<bool> stalled{false};
}

extern "C" int LAPACKE_dsyevd_work(int layout, char jobz, char uplo, int n, double* a, int lda, double* w,
                                   double* work, int lwork, int* iwork, int liwork)
{
    using Solver = int (*)(int, char, char, int, double*, int, double*, double*, int, int*, int);
    static const auto solve = reinterpret_cast<Solver>(dlsym(RTLD_NEXT, "LAPACKE_dsyevd_work"));
    const bool main_thread = syscall(SYS_gettid) == getpid();
    const bool size_query = lwork == -1;
    if (!main_thread && !size_query && !stalled.exchange(true)) {
        const char* signal = std::getenv("QUELTAN_SLOW_SOLVE_SIGNAL");
        if (!signal || std::atoi(signal) != 0)
            kill(getpid(), SIGTERM);
        const char* seconds = std::getenv("QUELTAN_SLOW_SOLVE_SECONDS");
        std::this_thread::sleep_for(std::chrono::seconds(seconds ? std::atoi(seconds) : 10));
    }
    return solve ? solve(layout, jobz, uplo, n, a, lda, w, work, lwork, iwork, liwork) : -1;
}
