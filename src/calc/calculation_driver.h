// What the rest of the program uses of the calculation driver.
#pragma once

// The full reset at program end: observed data, force-constant
// specifications and calculation results are freed.
void ResetModel();

// Called around a piece of work (1 when it starts, 0 when it ends).
void SetBusyState(int busy);

// The dialog "Listings in Printed Output" (stores its own results on OK).
void ShowListingOptionsDialog();
