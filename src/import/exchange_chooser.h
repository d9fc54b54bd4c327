// The save-file question of the exchange writers (SIESTA and VIBRATOR
// inputs, supercell force files, Molekel files). The program installs its
// file chooser; tests install a script. Unset, every question is cancelled.
#pragma once

#include <functional>
#include <string>

// Asks for a file to write: title, extension ext (without point), its
// description for the filter and the proposed name. True with path filled;
// false on Cancel.
using ExchangeFileChooser = std::function<bool(const std::string& title, const std::string& ext,
                                               const std::string& description, const std::string& proposed_name,
                                               std::string& path)>;
extern ExchangeFileChooser choose_exchange_file;

// Asks through choose_exchange_file; false on Cancel, an empty answer or
// without a chooser.
bool ChooseExchangeFile(const std::string& title, const std::string& ext, const std::string& description,
                        const std::string& proposed_name, std::string& path);
