#include "view/view_rotation.h"

#include "base/utilities.h"
#include "view/structure_view.h"

double rotation_work_matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

void RotateWorkMatrix(double angle)
{
    double turn[9];
    if (!AxisRotation3x3(rotation_axis, angle, turn))
        return;   // no axis: no turn
    for (int i = 0; i < 9; ++i)
        rotation_work_matrix[i] = turn[i];
    Multiply3x3(rotation_work_matrix, work_rotation);
}
