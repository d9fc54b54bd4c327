// What a least-squares refinement of the force constants keeps beside the
// model: the values of every force constant at the start of a cycle, to go
// back to them when the cycle made the fit worse; and the scope of a
// refinement, which hands out the refinement indices and leaves the model as
// it was when the refinement does not end normally.
#pragma once

#include "model/force_constant_vector.h"
#include "model/force_specs.h"

#include <vector>

// previous_fcon_values[k]: the value of force constant k (1..fcon_count,
// every kind; entry 0 unused) when the current cycle started.
extern std::vector<double> previous_fcon_values;

// Saves the value of every force constant (ForceConstantValue) in
// previous_fcon_values, which grows to fcon_count + 1 entries.
void SaveForceConstantValues();

// Puts the saved values back where the solver reads them. With
// print_results set the listing says "\n Revert to Values from Last Cycle\n".
void RevertToLastCycle();

// The scope of one refinement run.
class RefinementScope {
public:
    // Copies the specification tables and the force-constant vector, then
    // hands out the refinement indices: in numbering order every force
    // constant whose descriptor holds the least-squares word 0 gets the next
    // index 1, 2, ..., the others 0; refined_fcon_count is their number.
    RefinementScope();
    // The descriptors get their least-squares words back (the force lists
    // show the user's selection again). Unless Keep was called, the
    // specification tables and the vector are put back as they were: the
    // cycles change U-B values, kappas and interactions in place.
    ~RefinementScope();
    RefinementScope(const RefinementScope&) = delete;
    RefinementScope& operator=(const RefinementScope&) = delete;

    // The refinement ended normally: its values stay.
    void Keep() { keep_ = true; }

    // Puts the least-squares words back into the descriptors now (the
    // estimates after a stepping search read the user's selection); the
    // model is still put back at the end unless Keep is called.
    void RestoreSelection();

private:
    ForceSpecSnapshot specs_;
    std::vector<ForceConstantEntry> vector_;
    std::vector<int> words_;
    bool keep_ = false;
};
