// Relating the view to the crystal: turning the model so that a face
// (h k l) or a lattice vector [u v w] points at the viewer with a second,
// perpendicular direction up the screen, and reading the present view
// direction and vertical back in crystal terms. Screen axes as in
// view_rotation.h: x toward the viewer, y to the right, z up. The cell
// vectors a, b, c are the rows of lattice_orientation; the reciprocal
// vectors a*, b*, c* (a*.a = 1, a*.b = 0, ...) the columns of
// fractional_matrix.
#pragma once

#include <string>

// "Align on:" 0 Face, 1 Vector; kept for the program run (and changed by
// the dialog's choice at once, even when it is then cancelled).
extern int align_mode;
// The primary triple (the face when aligning on a face, else the vector)
// and then the alignment triple (the vector or the face that is to point up).
extern int align_indices[6];
// The lattice vector of the last turn about a structure vector.
extern int structure_vector[3];
// The working directions of BuildAlignmentFrame: primary, then alignment.
extern double align_directions[2][3];

// u a + v b + w c, the direction of the lattice vector [u v w].
void LatticeVectorDirection(const int uvw[3], double out[3]);
// Composes into work_rotation a turn by angle degrees about the lattice
// vector [u v w] of the cell as it stands now.
void ComposeLatticeVectorTurn(const int uvw[3], double angle);
// h a* + k b* + l c*, the normal of the face (h k l).
void FaceNormal(const int hkl[3], double out[3]);

// The refusal of a primary triple p and an alignment triple q, or an empty
// text when they are acceptable: no triple may be all zero, and the face
// must hold the vector (p.q = 0). With the default alignment q is not read.
std::string AlignmentRefusal(const int p[3], const int q[3], bool use_default_alignment);
// The default alignment triple of p: (0, -p3, p2), or (0, 0, p1) when p lies
// along the first axis; either is perpendicular to p.
void DefaultAlignmentTriple(const int p[3], int q[3]);

// Turns the direction chosen (and with it both align_directions) about
// screen axis `axis` (0 x, 1 y, 2 z) by the angle whose cosine is given,
// clockwise or anticlockwise as component sign_component of chosen says,
// and composes that turn into work_rotation.
void RotateFrameAboutAxis(double chosen[3], int axis, int sign_component, double cosine);
// From align_indices (mode 0 Face, 1 Vector): work_rotation becomes the turn
// that brings the primary direction onto +y and the alignment direction
// onto +z.
void BuildAlignmentFrame(int mode);
// Turns the model so that the primary direction of align_indices points at
// the viewer and the alignment direction up the screen.
void AlignView(int mode);

// The lines of the present orientation, each a triple of unit length in
// "%6.3f %6.3f %6.3f": 0 the view direction as a lattice vector, 1 the face
// facing the viewer, 2 the vertical as a lattice vector, 3 the face whose
// normal is vertical.
std::string OrientationLine(int which);
