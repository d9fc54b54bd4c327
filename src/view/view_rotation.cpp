#include "view/view_rotation.h"

#include "base/app_globals.h"
#include "base/utilities.h"
#include "view/structure_view.h"

#include <cmath>

double rotation_work_matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

void RotateWorkMatrix(double angle)
{
    double h = angle * radians_per_degree / 2.0;
    double s = std::sqrt(2.0) * std::sin(h);
    double c = std::sqrt(2.0) * std::cos(h);
    double a = rotation_axis[0], b = rotation_axis[1], d = rotation_axis[2];
    double length = std::sqrt(a * a + b * b + d * d);
    if (!(length > 0.0))
        return;   // no axis: no turn
    double x = s * a / length, y = s * b / length, z = s * d / length;
    double* R = rotation_work_matrix;
    R[0] = 1 - y * y - z * z;
    R[1] = y * x + z * c;
    R[2] = z * x - y * c;
    R[3] = y * x - z * c;
    R[4] = 1 - x * x - z * z;
    R[5] = y * z + x * c;
    R[6] = z * x + y * c;
    R[7] = y * z - x * c;
    R[8] = 1 - x * x - y * y;
    Multiply3x3(R, work_rotation);
}
