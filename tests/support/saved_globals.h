// Program-wide values a test changes, put back as they were when the guard
// ends (the fixture's member, so a failed assertion restores them too):
//     SavedGlobals saved_;   ...   saved_.Keep(nrvs_enabled, dash_length);
// Later keeps are restored first, so keeping one value twice gives back the
// first saved.
#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

class SavedGlobals {
public:
    SavedGlobals() = default;
    SavedGlobals(const SavedGlobals&) = delete;
    SavedGlobals& operator=(const SavedGlobals&) = delete;
    ~SavedGlobals() { Restore(); }

    template <class... T>
    void Keep(T&... values)
    {
        (KeepOne(values), ...);
    }

    // Puts every kept value back now; the guard is then empty.
    void Restore()
    {
        while (!restores_.empty()) {
            restores_.back()();
            restores_.pop_back();
        }
    }

private:
    template <class T>
    void KeepOne(T& value)
    {
        restores_.push_back([&value, saved = value]() mutable { value = std::move(saved); });
    }

    // A plain array is kept element by element.
    template <class T, std::size_t N>
    void KeepOne(T (&values)[N])
    {
        for (T& value : values) KeepOne(value);
    }

    std::vector<std::function<void()>> restores_;
};
