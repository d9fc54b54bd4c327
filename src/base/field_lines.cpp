/*
 * Splits text at its separators, then packs the fields greedily: a line takes the next field as
 * long as the joined result still measures within width.
 */
#include "base/field_lines.h"

std::vector<std::string> BreakBetweenFields(const std::string& text, const std::string& separator, int width,
                                            const std::function<int(const std::string&)>& measure)
{
    std::string end = separator;
    while (!end.empty() && end.back() == ' ')
        end.pop_back();
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (std::size_t at; !separator.empty() && (at = text.find(separator, from)) != std::string::npos;
         from = at + separator.size())
        fields.push_back(text.substr(from, at - from));
    fields.push_back(text.substr(from));
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t k = 0; k < fields.size(); ++k) {
        const bool last = k + 1 == fields.size();
        const std::string joined = line.empty() ? fields[k] : line + separator + fields[k];
        // The closing separator counts towards the width except when the last field is added. With
        // measure as the length, separator ", " and width 4, "a, b, c" gives "a," (because "a, b,"
        // is 5) and then "b, c".
        if (!line.empty() && measure(last ? joined : joined + end) > width) {
            lines.push_back(line + end);
            line = fields[k];
        } else {
            line = joined;
        }
    }
    lines.push_back(line);
    return lines;
}
