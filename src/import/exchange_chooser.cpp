/*
 * Passes the question to the installed chooser; path is cleared first, so old text does not count
 * as an answer.
 */
#include "import/exchange_chooser.h"

ExchangeFileChooser choose_exchange_file;

bool ChooseExchangeFile(const std::string& title, const std::string& ext, const std::string& description,
                        const std::string& proposed_name, std::string& path)
{
    path.clear();
    return choose_exchange_file && choose_exchange_file(title, ext, description, proposed_name, path) &&
           !path.empty();
}
