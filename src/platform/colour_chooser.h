// The platform's colour chooser. Colours are packed as the program keeps
// them: red + 256 * green + 65536 * blue.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

// Shows the chooser without an owner window, starting at `initial`, with
// 16 custom colours that live for this call only. The chosen colour, or
// nothing when the user cancelled.
std::optional<std::uint32_t> ChooseColour(std::uint32_t initial);

// Tests answer the chooser: while set, ChooseColour returns what it gives
// for the starting colour and shows nothing.
extern std::function<std::optional<std::uint32_t>(std::uint32_t initial)> colour_chooser_answer;
