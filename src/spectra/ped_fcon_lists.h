// The force-constant lists of the four energy-distribution (PED) curves as
// the spectra plotting parameters show and take them: numbers separated by
// blanks, tabs or line ends.
#pragma once

#include <string>
#include <vector>

// Curve (0-3) as text: every number followed by one blank; empty when the
// curve is unused.
std::string FormatPedFconList(int curve);

// Reads the text of curve (0-3) into numbers: a token that is not a
// base-10 integer, or is negative, gives "Error in item %d in curve %d"; a 0
// is skipped; a number above fcon_count gives "FCON %d in curve %d out of
// bounds - the model has %d force constants" (the number, the curve, the
// count); more than kMaxPedFcons numbers give "Curve %d holds more than 20
// FCONs". False with the message in error.
bool ParsePedFconList(const std::string& text, int curve, std::vector<int>& numbers, std::string& error);

// Stores the numbers of curve (0-3), setting ped_fcons_changed when the list
// differs from the stored one in length or at any position. The numbers
// must have passed ParsePedFconList.
void StorePedFconList(int curve, const std::vector<int>& numbers);
