// links: base_core
// The first reading of a 200 MB listing by a text window's document (its
// lines indexed, a digest taken of each 64 KB block, against which a block
// read again is checked), beside the least such a reading costs: the same
// file read in the same steps and its line ends counted. Both read the file
// from the page cache (it was just written). And the digest of one block
// beside counting its line ends, in memory: the work the digest adds to
// each block read.
//   bytes_per_second   the figure to watch: Load near ReadAndCountLines
#include "base/text_document.h"
#include "platform/file_identity.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::size_t kListingBytes = 200u << 20;

// A listing of numbered lines in a temporary file, removed at the end.
class Listing {
public:
    Listing()
    {
        const char* folder = std::getenv("TMPDIR");
        std::string pattern = std::string(folder && *folder ? folder : "/tmp") + "/bench-listing-XXXXXX";
        const int fd = ::mkstemp(pattern.data());
        path_ = pattern;
        std::string text;
        for (int i = 0; text.size() < (1u << 20); ++i)
            text += "  " + std::to_string(i) + "   0.123456  -1.234567   mode " + std::to_string(i % 97) + "\n";
        for (std::size_t written = 0; fd >= 0 && written < kListingBytes; written += text.size())
            if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
                break;
        if (fd >= 0)
            ::close(fd);
    }
    ~Listing() { std::remove(path_.c_str()); }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

const Listing& TheListing()
{
    static const Listing listing;
    return listing;
}

void BM_Load(benchmark::State& state)
{
    const std::string& path = TheListing().Path();
    std::size_t bytes = 0;
    for (auto _ : state) {
        TextDocument doc;
        if (!doc.Load(path))
            state.SkipWithError("the listing cannot be read");
        bytes += doc.Size();
        benchmark::DoNotOptimize(doc.LineCount());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

void BM_ReadAndCountLines(benchmark::State& state)
{
    const std::string& path = TheListing().Path();
    std::vector<char> step(1 << 20);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        std::size_t lines = 0;
        for (off_t at = 0;;) {
            const ssize_t got = ::pread(fd, step.data(), step.size(), at);
            if (got <= 0)
                break;
            lines += static_cast<std::size_t>(std::count(step.data(), step.data() + got, '\n'));
            at += got;
            bytes += static_cast<std::size_t>(got);
        }
        ::close(fd);
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_ReadAndCountLines)->Unit(benchmark::kMillisecond);

std::vector<char> OneBlock()
{
    std::vector<char> block(kDigestBlockSize);
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<char>(i % 61 == 60 ? '\n' : 'a' + i % 26);
    return block;
}

void BM_BlockDigest(benchmark::State& state)
{
    const std::vector<char> block = OneBlock();
    for (auto _ : state)
        benchmark::DoNotOptimize(BlockDigest(block.data(), block.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * block.size()));
}
BENCHMARK(BM_BlockDigest);

void BM_BlockLineEnds(benchmark::State& state)
{
    const std::vector<char> block = OneBlock();
    for (auto _ : state)
        benchmark::DoNotOptimize(std::count(block.begin(), block.end(), '\n'));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * block.size()));
}
BENCHMARK(BM_BlockLineEnds);

} // namespace

BENCHMARK_MAIN();
