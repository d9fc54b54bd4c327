/*
 * Turns text into the title line that the data file holds and checks such text beforehand.
 * TitleProblem reports the control characters that OneLineTitle would silently drop, so it belongs
 * before the conversion.
 */
#include "model/model_settings.h"

#include "base/file_fields.h"
#include "base/utilities.h"

#include <algorithm>

std::string model_title;
int saved_symmetry_word = 0;
int charged_type_count = 0;

std::string OneLineTitle(const std::string& text, std::size_t limit)
{
    // Each line end (LF, CR, CR LF or LF CR) becomes one blank.
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (IsPageBreakChar(c)) {
            line.push_back(' ');
            continue;
        }
        if (c != '\n' && c != '\r') {
            line.push_back(c);
            continue;
        }
        line.push_back(' ');
        // Skips the second half of a pair: CR LF gives one blank, LF LF two.
        if (i + 1 < text.size() && (text[i + 1] == '\n' || text[i + 1] == '\r') && text[i + 1] != c)
            ++i;
    }
    RemoveControlCharacters(line);
    TrimBlanks(line, true, true);
    line.resize(std::min({line.size(), limit, kModelTitleLength}));
    // The cut may have left a blank at the end.
    TrimBlanks(line, false, true);
    return line;
}

std::string TitleProblem(const std::string& text)
{
    for (char c : text)
        if (IsControlCharacter(c) && !IsPageBreakChar(c))
            return TextFieldProblem(text, "title");
    return std::string();
}
