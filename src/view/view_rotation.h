// Turns of the structure view: the rotation about rotation_axis that is
// composed into work_rotation (both in structure_view.h).
#pragma once

// Turns work_rotation by angle degrees about rotation_axis:
// rotation_work_matrix = R, work_rotation = R * work_rotation.
void RotateWorkMatrix(double angle);

// The last rotation built by RotateWorkMatrix (3 x 3, by columns).
extern double rotation_work_matrix[9];
