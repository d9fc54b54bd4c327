// Minimal stand-in for the listing-options dialog until it is written.
#include "calc/calculation_driver.h"

void ShowListingOptionsDialog() {}
