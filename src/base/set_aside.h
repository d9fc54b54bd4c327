// Globals set aside for a while, then put back or dropped: the results of
// the last calculation while the next one runs (kept when that run is
// refused), the calculated atoms while a listing generates them again.
//
// A list of globals is handed over as a visit: Emptied(x) for a global that
// a release empties (it is moved aside and left as new: empty, zero, null),
// Copied(x) for one that is overwritten by whoever sets it aside but that a
// release leaves alone (it is copied aside and left as it was). Releasing a
// list is setting it aside and dropping it, so the two cannot drift apart.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class SetAside {
public:
    SetAside() = default;
    SetAside(const SetAside&) = delete;
    SetAside& operator=(const SetAside&) = delete;
    // Dropped unless put back.
    ~SetAside() = default;

    template <class T>
    void Emptied(T& global)
    {
        auto held = std::make_shared<Held<T>>();
        SwapValues(held->value, global);
        put_back_.push_back([&global, held] { SwapValues(global, held->value); });
    }

    // An open file: closed when dropped.
    void Emptied(FILE*& global)
    {
        std::shared_ptr<FILE*> held(new FILE*(nullptr), [](FILE** file) {
            if (*file) std::fclose(*file);
            delete file;
        });
        std::swap(*held, global);
        put_back_.push_back([&global, held] { std::swap(global, *held); });
    }

    template <class T>
    void Copied(T& global)
    {
        auto held = std::make_shared<Held<T>>();
        CopyValue(held->value, global);
        put_back_.push_back([&global, held] { CopyValue(global, held->value); });
    }

    // Every global gets its value of the set-aside back; what it held
    // meanwhile is released (an open file closed).
    void PutBack()
    {
        for (auto it = put_back_.rbegin(); it != put_back_.rend(); ++it) (*it)();
        put_back_.clear();
    }

    // What was set aside is released (an open file closed).
    void Drop() { put_back_.clear(); }

private:
    template <class T>
    struct Held {
        T value{};
    };

    template <class T>
    static void SwapValues(T& a, T& b)
    {
        using std::swap;
        swap(a, b);
    }

    template <class T>
    static void CopyValue(T& to, const T& from)
    {
        to = from;
    }
    template <class T, std::size_t N>
    static void CopyValue(T (&to)[N], const T (&from)[N])
    {
        for (std::size_t i = 0; i < N; ++i) CopyValue(to[i], from[i]);
    }

    std::vector<std::function<void()>> put_back_;
};
