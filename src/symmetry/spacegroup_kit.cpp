/*
 * Turns a Hall symbol into a closed list of symmetry operators, classifies the group and matches
 * it to the settings table. It also resolves typed numbers, Schoenflies and H-M symbols to table
 * entries, and converts operators to and from text. A build starts from a reset record: the parser
 * adds generators, closing the list after each new one, and completion then applies the origin
 * shift, halves centric lists, sorts, and compares a key of the whole group with the table.
 * Rotations are row-major integer matrices and translations are integers in twelfths of the cell
 * edge. Failing steps return -1 with the reason in the shared space_group_error, which the parser
 * and completion use along with the lattice and point-group state.
 */
#include "symmetry/spacegroup_kit.h"

#include "symmetry/state.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <numeric>
#include <string>

// ---------------------------------------------------------------------------
// Error recording

namespace {
// Owns the characters space_group_error points at. The copy is needed because some messages are
// formatted in a local buffer, as in CompleteSgInfo, and would be gone once that function returns.
std::string g_sg_error_text;
}

// Keeps the first message and drops later ones until ClearSgError, so the cause nearest the
// failure is what the user sees. The constant -1 lets callers write "return SetSgError(...)" in
// functions that report failure as -1.
int SetSgError(const char* message) {
  if (space_group_error == nullptr) {
    g_sg_error_text = message;
    space_group_error = g_sg_error_text.c_str();
  }
  return -1;
}

// Resets the pointer and leaves the text alone. The null pointer is what allows SetSgError to
// record again, so without this call a new build would go on reporting the message of an earlier
// one.
void ClearSgError() { space_group_error = nullptr; }

namespace {

// ---------------------------------------------------------------------------
// Small Seitz-matrix arithmetic

int Mod12(int v) { return ((v % 12) + 12) % 12; }

const int kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
const int kInversion[9] = {-1, 0, 0, 0, -1, 0, 0, 0, -1};

bool RotEquals(const int* a, const int* b) { return std::memcmp(a, b, 9 * sizeof(int)) == 0; }

// out must not be the same array as a or b: entries are written while the inputs are still being
// read. Callers that raise a matrix to a power therefore go through a second array and copy back.
void RotMul(const int* a, const int* b, int* out) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      int s = 0;
      for (int k = 0; k < 3; ++k) s += a[3 * i + k] * b[3 * k + j];
      out[3 * i + j] = s;
    }
}

// The product applies b first and then a: the rotation is Ra Rb and the translation ta + Ra tb.
// Reduction modulo 12 drops whole cells, so a 2-fold screw along z with translation 6 squares to 6
// + 6 = 12, which becomes 0, the identity. That is what keeps the operator lists finite.
SeitzMx Multiply(const SeitzMx& a, const SeitzMx& b) {
  SeitzMx p;
  RotMul(a.r, b.r, p.r);
  for (int i = 0; i < 3; ++i) {
    int s = a.t[i];
    for (int k = 0; k < 3; ++k) s += a.r[3 * i + k] * b.t[k];
    p.t[i] = Mod12(s);
  }
  return p;
}

int Determinant(const int* r) {
  return r[0] * (r[4] * r[8] - r[5] * r[7]) - r[1] * (r[3] * r[8] - r[5] * r[6]) +
         r[2] * (r[3] * r[7] - r[4] * r[6]);
}

// Order of a proper or improper rotation (1, 2, 3, 4, 6), 0 when it has none
// of these (not crystallographic).
int RotationOrder(const int* r) {
  int det = Determinant(r);
  if (det != 1 && det != -1) return 0;
  int p[9];
  // Multiplying by the determinant turns an improper matrix into its proper part, so -4 is tested
  // as 4, a mirror gives 2 and the inversion gives 1. The sign is lost here; GetRotMxInfo and
  // PointGroupFromRotations put it back by multiplying the order by the determinant.
  for (int i = 0; i < 9; ++i) p[i] = det * r[i];
  int power[9];
  std::memcpy(power, p, sizeof power);
  for (int n = 1; n <= 6; ++n) {
    if (RotEquals(power, kIdentity)) return (n == 5) ? 0 : n;
    int next[9];
    RotMul(power, p, next);
    std::memcpy(power, next, sizeof power);
  }
  return 0;
}

}  // namespace

// The vectors are in twelfths, so {8, 4, 4} is 2/3, 1/3, 1/3. The zero vector comes first and is
// counted, which makes the size of the result the number of lattice points per cell, as SgOrder
// uses it. An unknown letter gives an empty list, which AddLatticeTranslations takes as an error.
std::vector<std::array<int, 3>> LatticeVectors(char code) {
  switch (code) {
    case 'P': return {{0, 0, 0}};
    case 'A': return {{0, 0, 0}, {0, 6, 6}};
    case 'B': return {{0, 0, 0}, {6, 0, 6}};
    case 'C': return {{0, 0, 0}, {6, 6, 0}};
    case 'I': return {{0, 0, 0}, {6, 6, 6}};
    case 'R': return {{0, 0, 0}, {8, 4, 4}, {4, 8, 8}};
    case 'S': return {{0, 0, 0}, {4, 4, 8}, {8, 8, 4}};
    case 'T': return {{0, 0, 0}, {4, 8, 4}, {8, 4, 8}};
    case 'F': return {{0, 0, 0}, {0, 6, 6}, {6, 0, 6}, {6, 6, 0}};
    default: return {};
  }
}

namespace {

int LatticeCentringCode(char letter) {
  const char* letters = "PABCFIRST";
  const char* p = std::strchr(letters, letter);
  return (letter != '\0' && p) ? static_cast<int>(p - letters) + 1 : 0;
}

// The translation of op reduced to its smallest equivalent modulo the
// centring vectors (so that equal cosets compare equal).
void Canonicalise(const SgInfo& sg, SeitzMx* op) {
  int best[3] = {Mod12(op->t[0]), Mod12(op->t[1]), Mod12(op->t[2])};
  int base[3] = {best[0], best[1], best[2]};
  for (const auto& v : sg.lattice_vectors) {
    int c[3] = {Mod12(base[0] + v[0]), Mod12(base[1] + v[1]), Mod12(base[2] + v[2])};
    if (std::lexicographical_compare(c, c + 3, best, best + 3)) std::memcpy(best, c, sizeof best);
  }
  std::memcpy(op->t, best, sizeof best);
}

bool SameOp(const SeitzMx& a, const SeitzMx& b) {
  return RotEquals(a.r, b.r) && a.t[0] == b.t[0] && a.t[1] == b.t[1] && a.t[2] == b.t[2];
}

// Compares translations exactly, so op must already be reduced by Canonicalise under the lattice
// the list has now. An unreduced operator would not be found and would enter the list a second
// time.
int FindOp(const SgInfo& sg, const SeitzMx& op) {
  for (size_t i = 0; i < sg.list.size(); ++i)
    if (SameOp(sg.list[i], op)) return static_cast<int>(i);
  return -1;
}

bool IsLatticeVector(char code, const int* t) {
  for (const auto& v : LatticeVectors(code))
    if (Mod12(t[0]) == v[0] && Mod12(t[1]) == v[1] && Mod12(t[2]) == v[2]) return true;
  return false;
}

void SetLattice(SgInfo* sg, char code) {
  sg->lattice_code = code;
  sg->lattice_vectors = LatticeVectors(code);
  std::vector<SeitzMx> old;
  // With more centring vectors, operators that used to differ can become equal. The list is
  // therefore emptied and refilled through Canonicalise and FindOp, which keeps the first of each
  // set of equals and the order of those that stay.
  old.swap(sg->list);
  for (SeitzMx op : old) {
    Canonicalise(*sg, &op);
    if (FindOp(*sg, op) < 0) sg->list.push_back(op);
  }
}

// A pure translation that is no centring vector of the current lattice:
// change the lattice when the rules allow it.
int ChangeLatticeFor(SgInfo* sg, const int* t) {
  char now = sg->lattice_code;
  if (now == 'P') {
    // The order of the letters matters: the F vectors include those of A, B and C, so F must come
    // last. A single translation (0, 6, 6) then makes the lattice A, and a further face
    // translation raises it to F in the branch below. Combinations outside these two branches are
    // refused.
    for (char c : std::string("ABCIRSTF"))
      if (IsLatticeVector(c, t)) {
        SetLattice(sg, c);
        return 0;
      }
  } else if ((now == 'A' || now == 'B' || now == 'C') && IsLatticeVector('F', t)) {
    SetLattice(sg, 'F');
    return 0;
  }
  return SetSgError("Error: Illegal lattice translation");
}

// Closes the list under multiplication.
int CloseList(SgInfo* sg) {
  for (bool restart = true; restart;) {
    restart = false;
    // The size is read anew at each step, so operators appended by the inner loop get their own
    // turn as the left factor. The operators are indexed rather than held by reference because
    // push_back may move the storage.
    for (size_t i = 0; i < sg->list.size() && !restart; ++i) {
      for (size_t j = 0; j < sg->list.size() && !restart; ++j) {
        SeitzMx p = Multiply(sg->list[i], sg->list[j]);
        Canonicalise(*sg, &p);
        // The identity with a translation left after reduction means the real lattice is finer
        // than the current one. ChangeLatticeFor rewrites the list, so the indices no longer hold
        // and the search starts again. This ends, because a lattice can go from P to a centred one
        // and from A, B or C to F, but nowhere further.
        if (RotEquals(p.r, kIdentity) && (p.t[0] || p.t[1] || p.t[2])) {
          if (ChangeLatticeFor(sg, p.t) != 0) return -1;
          restart = true;
          break;
        }
        if (FindOp(*sg, p) >= 0) continue;
        // Generators that do not fit together can produce endlessly many different matrices.
        // Stopping at the first one without a crystallographic order gives a meaningful message
        // instead of running into the size limit tested next.
        if (RotationOrder(p.r) == 0)
          return SetSgError("Error: Generators produce non-crystallographic operation");
        if (static_cast<int>(sg->list.size()) >= sg->max_list)
          return SetSgError("Internal Error: Allocated space for ListSeitzMx too small");
        sg->list.push_back(p);
      }
    }
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Rotation information and ordering

RotMxInfo GetRotMxInfo(const SeitzMx& op) {
  RotMxInfo info;
  int det = Determinant(op.r);
  int n = RotationOrder(op.r);
  // The order is stored with the sign of the determinant: 4 for a four-fold rotation, -4 for a
  // rotoinversion, -2 for a mirror, -1 for the inversion. Sorting, the unique-axis search and the
  // choice of generators read this sign.
  info.order = det * n;
  int p[9];
  for (int i = 0; i < 9; ++i) p[i] = det * op.r[i];
  // The identity and the inversion have no axis, so they leave with the axis, direction and sense
  // fields as RotMxInfo initialises them.
  if (n <= 1) return info;
  // Sum of the powers of the proper part projects onto the axis.
  int sum[9] = {0}, power[9];
  // For a 2-fold axis along z the sum is I + diag(-1, -1, 1) = diag(0, 0, 2). Its first nonzero
  // column is (0, 0, 2), and division by the common factor 2 leaves the axis (0, 0, 1).
  std::memcpy(power, kIdentity, sizeof power);
  for (int k = 0; k < n; ++k) {
    for (int i = 0; i < 9; ++i) sum[i] += power[i];
    int next[9];
    RotMul(power, p, next);
    std::memcpy(power, next, sizeof power);
  }
  int axis[3] = {0, 0, 0};
  for (int c = 0; c < 3; ++c)
    if (sum[c] || sum[3 + c] || sum[6 + c]) {
      axis[0] = sum[c];
      axis[1] = sum[3 + c];
      axis[2] = sum[6 + c];
      break;
    }
  int g = 0;
  for (int v : axis) g = std::abs(v) > 0 ? (g == 0 ? std::abs(v) : std::gcd(g, std::abs(v))) : g;
  if (g > 1)
    for (int& v : axis) v /= g;
  // An axis and its negative are the same line, so the first nonzero component is made positive.
  // Without this, operators about one line could carry two different axes and the comparison in
  // OpLess would separate them.
  for (int v : axis)
    if (v != 0) {
      if (v < 0)
        for (int& w : axis) w = -w;
      break;
    }
  std::memcpy(info.axis, axis, sizeof axis);
  if (axis[0] == 1 && axis[1] == 0 && axis[2] == 0) info.ref_axis = 'x';
  else if (axis[0] == 0 && axis[1] == 1 && axis[2] == 0) info.ref_axis = 'y';
  else if (axis[0] == 0 && axis[1] == 0 && axis[2] == 1) info.ref_axis = 'z';
  info.dir_code = info.ref_axis ? 0 : 1;
  // A 2-fold rotation is its own inverse, so a sense exists only for orders above 2. For 4 along
  // z, v = (1, 0, 0) is turned into (0, 1, 0) and the determinant of (axis, v, P v) is 1, giving
  // inverse 0; the reverse rotation gives -1 and inverse 1. A v lying on the axis gives 0 and the
  // next one is tried.
  if (n > 2) {
    // Sense from the handedness of (axis, v, P v) for a v off the axis.
    for (int k = 0; k < 3; ++k) {
      int v[3] = {0, 0, 0};
      v[k] = 1;
      int pv[3] = {p[k], p[3 + k], p[6 + k]};
      int m[9] = {axis[0], v[0], pv[0], axis[1], v[1], pv[1], axis[2], v[2], pv[2]};
      int d = Determinant(m);
      if (d != 0) {
        info.inverse = d < 0 ? 1 : 0;
        break;
      }
    }
  }
  return info;
}

// The order is identity, inversion, then higher orders before lower, proper before improper, cell
// axes before other directions, and forward before reverse sense. The last two comparisons, on the
// matrix and the translation, leave no two different operators equal, so the sorted list does not
// depend on the order in which the operators were generated.
bool OpLess(const SeitzMx& a, const SeitzMx& b) {
  auto rank = [](const SeitzMx& s) {
    if (RotEquals(s.r, kIdentity)) return 0;
    if (RotEquals(s.r, kInversion)) return 1;
    return 2;
  };
  int ra = rank(a), rb = rank(b);
  if (ra != rb) return ra < rb;
  RotMxInfo ia = GetRotMxInfo(a), ib = GetRotMxInfo(b);
  int oa = std::abs(ia.order), ob = std::abs(ib.order);
  if (oa != ob) return oa > ob;
  if ((ia.order < 0) != (ib.order < 0)) return ia.order > 0;
  if (ia.dir_code != ib.dir_code) return ia.dir_code < ib.dir_code;
  // Cell axes in the order of the tables of International Tables: c, b, a.
  if (ia.dir_code == 0 && ia.ref_axis != ib.ref_axis) {
    auto axis_rank = [](int axis) { return axis == 'z' ? 0 : axis == 'y' ? 1 : 2; };
    return axis_rank(ia.ref_axis) < axis_rank(ib.ref_axis);
  }
  // Comparing the negated axes puts larger components first, so (1, 1, 0), compared as (-1, -1,
  // 0), comes before (1, -1, 0), compared as (-1, 1, 0).
  int da[3] = {-ia.axis[0], -ia.axis[1], -ia.axis[2]};
  int db[3] = {-ib.axis[0], -ib.axis[1], -ib.axis[2]};
  if (!std::equal(da, da + 3, db)) return std::lexicographical_compare(da, da + 3, db, db + 3);
  if (ia.inverse != ib.inverse) return ia.inverse < ib.inverse;
  if (!RotEquals(a.r, b.r)) return std::lexicographical_compare(a.r, a.r + 9, b.r, b.r + 9);
  return std::lexicographical_compare(a.t, a.t + 3, b.t, b.t + 3);
}

void SortList(SgInfo* sg) {
  std::vector<SeitzMx> sorted = sg->list;
  std::stable_sort(sorted.begin(), sorted.end(), OpLess);
  std::vector<SeitzMx> out;
  std::vector<bool> placed(sorted.size(), false);
  auto index_of = [&](const SeitzMx& op) {
    for (size_t i = 0; i < sorted.size(); ++i)
      if (SameOp(sorted[i], op)) return static_cast<int>(i);
    return -1;
  };
  for (size_t i = 0; i < sorted.size(); ++i) {
    if (placed[i]) continue;
    placed[i] = true;
    out.push_back(sorted[i]);
    // The powers of each operator directly behind it.
    SeitzMx power = sorted[i];
    int n = std::abs(GetRotMxInfo(sorted[i]).order);
    // For a list holding 4, its inverse and 2 in sorted order, this loop gives 4, 2, inverse: the
    // second power is fetched forward and the third follows it. Powers are reduced by Canonicalise
    // first, since index_of compares exactly. Powers that are absent or already placed are
    // skipped, so each operator is output once.
    for (int k = 2; k < n; ++k) {
      power = Multiply(power, sorted[i]);
      Canonicalise(*sg, &power);
      int at = index_of(power);
      if (at >= 0 && !placed[at]) {
        placed[at] = true;
        out.push_back(sorted[at]);
      }
    }
  }
  sg->list = out;
  // rot_info is rebuilt with the list because the two are read in parallel: entry i describes
  // operator i. Code that reorders or extends the list after this point would break the generator
  // search in CompleteSgInfo.
  sg->rot_info.clear();
  for (const auto& op : sg->list) sg->rot_info.push_back(GetRotMxInfo(op));
}

// ---------------------------------------------------------------------------
// Classification

// Point group in the program's numbering (C1 = 1 ... Oh = 32) from the
// rotation parts of the whole group; 0 when they fit no point group.
int PointGroupFromRotations(const std::vector<SeitzMx>& ops) {
  std::vector<const int*> rots;
  for (const auto& op : ops) {
    // The expanded list repeats each rotation once per centring vector, so the copies are removed
    // before counting; otherwise a C-centred group would appear twice as large. The pointers kept
    // refer into ops, which must stay in place meanwhile.
    bool seen = false;
    for (const int* r : rots)
      if (RotEquals(r, op.r)) seen = true;
    if (!seen) rots.push_back(op.r);
  }
  std::map<int, int> c;
  for (const int* r : rots) c[Determinant(r) * RotationOrder(r)]++;
  int n = static_cast<int>(rots.size());
  // The number of distinct rotations narrows the choice and the counts by signed order settle it.
  // With 8 rotations, a 4-fold axis and no inversion, five 2-fold rotations mean 422 (number 10)
  // and otherwise 4mm (number 14). At 12 the test for eight 3-fold rotations comes first, as it
  // picks out the cubic group.
  switch (n) {
    case 1: return 1;
    case 2: return c[-1] ? 2 : c[2] ? 4 : 3;
    case 3: return 5;
    case 4:
      if (c[4]) return 6;
      if (c[-4]) return 26;
      if (c[2] == 3) return 8;
      if (c[-1]) return 16;
      return 12;
    case 6:
      if (c[6]) return 7;
      if (c[-6]) return 17;
      if (c[-3]) return 27;
      if (c[2] == 3) return 9;
      return 13;
    case 8:
      if (c[4]) return c[-1] ? 18 : (c[2] == 5 ? 10 : 14);
      if (c[-4]) return 24;
      return 20;
    case 12:
      if (c[3] == 8) return 28;
      if (c[6]) return c[-1] ? 19 : (c[2] == 7 ? 11 : 15);
      if (c[-6]) return 21;
      return 25;
    case 16: return 22;
    case 24:
      if (c[6]) return 23;
      if (c[4]) return 31;
      if (c[-4]) return 30;
      return 29;
    case 48: return 32;
    default: return 0;
  }
}

// The systems run from 1 triclinic through monoclinic, orthorhombic, tetragonal, trigonal and
// hexagonal to 7 cubic. Trigonal groups get 5 whatever axes they are described on, so the lattice
// plays no part here. A 0 makes CompleteSgInfo refuse the group.
int CrystalSystemOfPointGroup(int pg) {
  switch (pg) {
    case 1: case 2: return 1;
    case 3: case 4: case 16: return 2;
    case 8: case 12: case 20: return 3;
    case 6: case 10: case 14: case 18: case 22: case 24: case 26: return 4;
    case 5: case 9: case 13: case 25: case 27: return 5;
    case 7: case 11: case 15: case 17: case 19: case 21: case 23: return 6;
    case 28: case 29: case 30: case 31: case 32: return 7;
    default: return 0;
  }
}

// A text that identifies the whole group: lattice and every operator.
std::string GroupKey(const SgInfo& sg) {
  // Works on the expanded group, so neither the halving of centric lists nor the centring affects
  // the key, and the sort removes the order of the operators. Equal keys thus mean the same
  // operators on the same axes and origin; one space group in two settings has two keys.
  std::vector<SeitzMx> ops = ExpandSgInfo(sg);
  std::vector<std::array<int, 12>> v;
  for (const auto& op : ops) {
    std::array<int, 12> a;
    std::copy(op.r, op.r + 9, a.begin());
    std::copy(op.t, op.t + 3, a.begin() + 9);
    v.push_back(a);
  }
  std::sort(v.begin(), v.end());
  std::string key;
  // The offset keeps negative entries printable and distinct: a matrix entry -1 becomes 'B' and a
  // translation of 11 becomes 'N'.
  for (const auto& a : v)
    for (int x : a) key += static_cast<char>('A' + x + 2);
  return key;
}

// ---------------------------------------------------------------------------
// Hall symbols

struct AxisMatrix {
  int order;
  char axis;  // 'x', 'y', 'z', '*', or '\'' / '"' with the reference axis
  char ref;
  int r[9];
};

// Rows hold the proper rotations of order 2 and above; ParseHall supplies order 1 itself and
// negates a matrix for a leading "-". The diagonal axes depend on the reference axis: 2' about z
// maps x, y, z to -y, -x, -z and so lies along a-b, while 2" lies along a+b. The last row, 3*, is
// the three-fold axis along the body diagonal.
const AxisMatrix kAxisMatrices[] = {
    {2, 'z', 0, {-1, 0, 0, 0, -1, 0, 0, 0, 1}},
    {2, 'x', 0, {1, 0, 0, 0, -1, 0, 0, 0, -1}},
    {2, 'y', 0, {-1, 0, 0, 0, 1, 0, 0, 0, -1}},
    {3, 'z', 0, {0, -1, 0, 1, -1, 0, 0, 0, 1}},
    {3, 'x', 0, {1, 0, 0, 0, 0, -1, 0, 1, -1}},
    {3, 'y', 0, {-1, 0, 1, 0, 1, 0, -1, 0, 0}},
    {4, 'z', 0, {0, -1, 0, 1, 0, 0, 0, 0, 1}},
    {4, 'x', 0, {1, 0, 0, 0, 0, -1, 0, 1, 0}},
    {4, 'y', 0, {0, 0, 1, 0, 1, 0, -1, 0, 0}},
    {6, 'z', 0, {1, -1, 0, 1, 0, 0, 0, 0, 1}},
    {6, 'x', 0, {1, 0, 0, 0, 1, -1, 0, 1, 0}},
    {6, 'y', 0, {0, 0, 1, 0, 1, 0, -1, 0, 1}},
    {2, '\'', 'z', {0, -1, 0, -1, 0, 0, 0, 0, -1}},
    {2, '"', 'z', {0, 1, 0, 1, 0, 0, 0, 0, -1}},
    {2, '\'', 'x', {-1, 0, 0, 0, 0, -1, 0, -1, 0}},
    {2, '"', 'x', {-1, 0, 0, 0, 0, 1, 0, 1, 0}},
    {2, '\'', 'y', {0, 0, -1, 0, -1, 0, -1, 0, 0}},
    {2, '"', 'y', {0, 0, 1, 0, -1, 0, 1, 0, 0}},
    {3, '*', 0, {0, 0, 1, 1, 0, 0, 0, 1, 0}},
};

// A row with ref 0 fits any reference axis. Combinations without a row, such as a 4-fold axis
// along '*', give nullptr, which ParseHall reports as an illegal generator.
const int* FindAxisMatrix(int order, char axis, char ref) {
  for (const auto& m : kAxisMatrices)
    if (m.order == order && m.axis == axis && (m.ref == 0 || m.ref == ref)) return m.r;
  return nullptr;
}

bool IsTranslationLetter(char c) { return std::strchr("abcnuvwd", c) != nullptr && c != '\0'; }

// Adds twelfths, so 6 is half and 3 a quarter of an edge. Letters accumulate: "ab" gives (6, 6,
// 0), the same as a centring of the C face. Sums may pass 12 and are reduced by the caller.
void AddTranslationLetter(char c, int* t) {
  switch (c) {
    case 'a': t[0] += 6; break;
    case 'b': t[1] += 6; break;
    case 'c': t[2] += 6; break;
    case 'n': t[0] += 6; t[1] += 6; t[2] += 6; break;
    case 'u': t[0] += 3; break;
    case 'v': t[1] += 3; break;
    case 'w': t[2] += 3; break;
    case 'd': t[0] += 3; t[1] += 3; t[2] += 3; break;
    default: break;
  }
}

// Normalised form of a Hall symbol: leading blank or "-", single blanks.
std::string NormaliseHall(const char* hall) {
  std::string s;
  const char* p = hall;
  while (*p == ' ' || *p == '\t') ++p;
  bool centric = false;
  if (*p == '-') {
    centric = true;
    ++p;
  }
  while (*p == ' ' || *p == '\t') ++p;
  bool blank = false;
  for (; *p; ++p) {
    if (*p == ' ' || *p == '\t' || *p == '_') {
      blank = true;
      continue;
    }
    // A blank is written just before the next character, so runs shrink to one and trailing blanks
    // vanish: "p__2 " becomes " P 2". Only the lattice letter is put in upper case. The result
    // serves as the Hall symbol of a group that matches no table entry.
    if (blank && !s.empty()) s += ' ';
    blank = false;
    s += (s.empty()) ? static_cast<char>(std::toupper(static_cast<unsigned char>(*p))) : *p;
  }
  return (centric ? "-" : " ") + s;
}

// Expects a freshly reset record. Returns the number of characters read, or -1 with the error
// recorded. write_state is false while the table keys are made, so that parsing hundreds of table
// symbols does not overwrite the lattice letter and centring code of the model. A symbol with just
// a lattice letter leaves the list empty; CompleteList then adds the identity.
int ParseHall(const char* hall, SgInfo* sg, bool write_state) {
  sg->parsed_hall = NormaliseHall(hall);
  const char* p = hall;
  auto skip = [&]() {
    while (*p == ' ' || *p == '\t' || *p == '_') ++p;
  };
  skip();
  bool centric = false;
  if (*p == '-') {
    centric = true;
    ++p;
    skip();
  }
  if (*p == '\0') return SetSgError("Error: Lattice type not specified");
  char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  if (write_state) {
    lattice_letter[0] = letter;
    lattice_letter[1] = '\0';
  }
  int code = LatticeCentringCode(letter);
  if (code == 0) return SetSgError("Error: Illegal lattice code");
  if (write_state) lattice_centring = code;
  ++p;
  if (*p != '\0' && *p != ' ' && *p != '\t' && *p != '_')
    return SetSgError("Error: Illegal character in Hall symbol");
  // The lattice must be set before any generator is added, because generators are reduced by its
  // vectors. Adding them first would treat a centring translation as a new one.
  SetLattice(sg, letter);
  sg->status_latt_tr = 1;

  std::vector<SeitzMx> generators;
  if (centric) {
    SeitzMx inv;
    std::memcpy(inv.r, kInversion, sizeof inv.r);
    inv.t[0] = inv.t[1] = inv.t[2] = 0;
    generators.push_back(inv);
  }
  // The position, together with the order and axis read before, decides which axis an operator
  // means when none is written. The inversion from a leading "-" is not counted, so the 2 in "-P 4
  // 2" is still at position 1.
  int position = 0;
  int previous_order = 0;
  char previous_axis = 'z';
  bool shift_read = false;
  for (;;) {
    skip();
    if (*p == '\0') break;
    if (shift_read) return SetSgError("Error: Illegal character in Hall symbol");
    if (*p == '(') {
      ++p;
      int values[3];
      int count = 0;
      for (;;) {
        skip();
        if (*p == ')') {
          ++p;
          break;
        }
        if (*p == '\0') return SetSgError("Error: Missing origin shift values");
        char* end = nullptr;
        long v = std::strtol(p, &end, 10);
        // The shift is in twelfths, so a value of 12 in either direction is a whole cell edge. end
        // == p catches text without a number, and the test after the value is stored requires a
        // blank, an underscore or ")" behind it, which refuses commas.
        if (end == p || v < -12 || v > 12) return SetSgError("Error: Illegal origin shift value");
        if (count == 3) return SetSgError("Error: Too much origin shift values");
        values[count++] = static_cast<int>(v);
        p = end;
        if (*p != '\0' && *p != ' ' && *p != '\t' && *p != ')' && *p != '_')
          return SetSgError("Error: Illegal origin shift value");
      }
      if (count < 3) return SetSgError("Error: Missing origin shift values");
      // The shift is stored here and applied by CompleteList once the list is closed.
      for (int i = 0; i < 3; ++i) sg->origin_shift[i] = values[i];
      shift_read = true;
      continue;
    }
    bool improper = false;
    if (*p == '-') {
      improper = true;
      ++p;
    }
    if (!std::isdigit(static_cast<unsigned char>(*p)))
      return SetSgError("Error: Illegal character in Hall symbol");
    int order = *p - '0';
    ++p;
    if (order == 5) return SetSgError("Error: Illegal 5-fold rotation");
    if (order != 1 && order != 2 && order != 3 && order != 4 && order != 6)
      return SetSgError("Error: Illegal character in Hall symbol");
    int screw = 0;
    char axis = 0;
    int t[3] = {0, 0, 0};
    std::string letters;
    for (; *p && *p != ' ' && *p != '\t' && *p != '_'; ++p) {
      char c = *p;
      if (c == 'X' || c == 'Y' || c == 'Z') c = static_cast<char>(c - 'X' + 'x');
      if (std::isdigit(static_cast<unsigned char>(c))) {
        // The screw digit has to follow the order directly, before any axis or translation letter,
        // and must be from 1 to order - 1: "41" is a screw axis, while "44" and "40" are refused.
        if (screw != 0 || axis != 0 || !letters.empty() || c == '0' || (c - '0') >= order)
          return SetSgError("Error: Illegal character in Hall symbol");
        screw = c - '0';
      } else if (std::strchr("xyz'\"*", c)) {
        if (axis != 0) return SetSgError("Error: Illegal character in Hall symbol");
        axis = c;
      } else if (c != '\0' && IsTranslationLetter(static_cast<char>(std::tolower(static_cast<unsigned char>(c))))) {
        char lc = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        letters += lc;
        AddTranslationLetter(lc, t);
      } else {
        return SetSgError("Error: Illegal character in Hall symbol");
      }
    }
    const int* rot = nullptr;
    if (order == 1) {
      rot = kIdentity;
      if (axis != 0) return SetSgError("Error: Illegal generator or need explicit axis symbol");
    } else {
      if (axis == 0) {
        // Without a written axis, the first operator lies along z. A 2 in second place lies along
        // x after 2 or 4, and along a-b after 3 or 6; a 3 in third place is the body diagonal. So
        // "P 4 2 3" needs no axis symbols. Anything else must name its axis.
        if (position == 0) axis = 'z';
        else if (position == 1 && order == 2 && (previous_order == 2 || previous_order == 4)) axis = 'x';
        else if (position == 1 && order == 2 && (previous_order == 3 || previous_order == 6)) axis = '\'';
        else if (position == 2 && order == 3) axis = '*';
        else return SetSgError("Error: Illegal generator or need explicit axis symbol");
      }
      char ref = (previous_axis == 'x' || previous_axis == 'y') ? previous_axis : 'z';
      rot = FindAxisMatrix(order, axis, ref);
      if (rot == nullptr) return SetSgError("Error: Illegal generator or need explicit axis symbol");
      if (screw) {
        int along = axis == 'x' ? 0 : axis == 'y' ? 1 : axis == 'z' ? 2 : -1;
        if (along < 0) return SetSgError("Error: Screw for non-principal direction");
        // A screw of order n with digit s moves by s/n of the edge: 41 gives 12 * 1 / 4 = 3, 61
        // gives 2 and 32 gives 8. The division is exact because the accepted orders divide 12. It
        // is added to whatever the translation letters gave.
        t[along] += 12 * screw / order;
      }
    }
    SeitzMx g;
    for (int i = 0; i < 9; ++i) g.r[i] = improper ? -rot[i] : rot[i];
    for (int i = 0; i < 3; ++i) g.t[i] = Mod12(t[i]);
    generators.push_back(g);
    // A 1 or -1 takes up a position but leaves the previous order and axis as they were, so they
    // go on describing the last real rotation.
    if (order != 1) {
      previous_order = order;
      if (axis == 'x' || axis == 'y' || axis == 'z') previous_axis = axis;
    }
    ++position;
  }
  // Generators are added after the whole symbol has been read, so a spelling mistake is reported
  // as such and not hidden by an error from the closure.
  for (const auto& g : generators)
    if (Add2ListSeitzMx(sg, g) != 0) return -1;
  return static_cast<int>(p - hall);
}

// Completion without the table search (used for the table itself).
int CompleteList(SgInfo* sg) {
  if (sg->list.empty()) {
    SeitzMx id;
    std::memcpy(id.r, kIdentity, sizeof id.r);
    id.t[0] = id.t[1] = id.t[2] = 0;
    sg->list.push_back(id);
  }
  if (CloseList(sg) != 0) return -1;
  sg->status_latt_tr = 0;
  // Moving the origin by v changes a translation t to t + v - R v. For the inversion at the origin
  // and v = (3, 0, 0), R v is (-3, 0, 0), so t becomes (6, 0, 0) and the centre no longer lies at
  // the origin. The rotations do not change. v is cleared afterwards so that completing the record
  // again does not shift it twice.
  int* v = sg->origin_shift;
  if (v[0] || v[1] || v[2]) {
    std::vector<SeitzMx> old;
    old.swap(sg->list);
    for (SeitzMx op : old) {
      for (int i = 0; i < 3; ++i) {
        int rv = 0;
        for (int k = 0; k < 3; ++k) rv += op.r[3 * i + k] * v[k];
        op.t[i] = Mod12(op.t[i] + v[i] - rv);
      }
      Canonicalise(*sg, &op);
      if (FindOp(*sg, op) < 0) sg->list.push_back(op);
    }
    v[0] = v[1] = v[2] = 0;
  }
  sg->centric = 0;
  sg->inversion_off_origin = 0;
  for (const auto& op : sg->list)
    if (RotEquals(op.r, kInversion)) {
      // Translations are already reduced by the centring, so an inversion that differs from the
      // one at the origin by a centring vector counts as being at the origin. Only that case sets
      // centric.
      if (op.t[0] == 0 && op.t[1] == 0 && op.t[2] == 0) sg->centric = -1;
      else sg->inversion_off_origin = 1;
    }
  // With the inversion at the origin, each improper operator is the negative of a proper one in
  // both matrix and translation, so one half is enough and ExpandSgInfo restores the other. With
  // the inversion elsewhere this simple negation would give wrong translations, so the list stays
  // whole.
  if (sg->centric) {
    std::vector<SeitzMx> proper;
    for (const auto& op : sg->list)
      if (Determinant(op.r) > 0) proper.push_back(op);
    sg->list = proper;
  }
  SortList(sg);
  return 0;
}

// keys holds one text per table entry, by index. first leads from a key to the lowest index that
// has it, since emplace leaves an existing entry alone; settings that describe the same operators
// therefore resolve to the earliest.
struct TableKeys {
  std::vector<std::string> keys;
  std::map<std::string, int> first;
};

const TableKeys& GetTableKeys() {
  static TableKeys tk;
  static std::once_flag once;
  std::call_once(once, [] {
    // The table build runs the same parser and closure as a user's symbol and may record errors of
    // its own. Saving and restoring the pointer keeps them out of the build in progress. An entry
    // that fails keeps an empty key and is not entered in the map.
    const char* saved = space_group_error;
    tk.keys.resize(kSpaceGroupSettingCount);
    for (int i = 0; i < kSpaceGroupSettingCount; ++i) {
      SgInfo sg;
      ResetSgInfo(&sg);
      if (ParseHall(kSpaceGroupSettings[i].hall, &sg, false) < 0 || CompleteList(&sg) != 0) continue;
      tk.keys[i] = GroupKey(sg);
      tk.first.emplace(tk.keys[i], i);
    }
    space_group_error = saved;
  });
  return tk;
}

}  // namespace

// ---------------------------------------------------------------------------
// Public operations

void ResetSgInfo(SgInfo* sg) { *sg = SgInfo(); }

int ParseHallSymbol(const char* hall, SgInfo* sg) { return ParseHall(hall, sg, true); }

int Add2ListSeitzMx(SgInfo* sg, const SeitzMx& smx) {
  SeitzMx op = smx;
  if (RotationOrder(op.r) == 0)
    return SetSgError("Error: Generators produce non-crystallographic operation");
  for (int& t : op.t) t = Mod12(t);
  Canonicalise(*sg, &op);
  // A pure translation is not stored as an operator. One that survives reduction changes the
  // lattice, after which the list is closed again under the new vectors.
  if (RotEquals(op.r, kIdentity) && (op.t[0] || op.t[1] || op.t[2])) {
    if (ChangeLatticeFor(sg, op.t) != 0) return -1;
    return CloseList(sg);
  }
  // The identity is put in before the first operator, so the closure finds it as a known product
  // and does not append it later.
  if (sg->list.empty()) {
    SeitzMx id;
    std::memcpy(id.r, kIdentity, sizeof id.r);
    id.t[0] = id.t[1] = id.t[2] = 0;
    sg->list.push_back(id);
  }
  if (FindOp(*sg, op) >= 0) return 0;
  if (static_cast<int>(sg->list.size()) >= sg->max_list)
    return SetSgError("Internal Error: Allocated space for ListSeitzMx too small");
  sg->list.push_back(op);
  return CloseList(sg);
}

bool IsInversion(const SeitzMx& smx) { return RotEquals(smx.r, kInversion); }

int AddInversionToList(SgInfo* sg) {
  SeitzMx inv;
  std::memcpy(inv.r, kInversion, sizeof inv.r);
  inv.t[0] = inv.t[1] = inv.t[2] = 0;
  return Add2ListSeitzMx(sg, inv);
}

// Vectors go in one by one and may pass through an intermediate lattice. From P, the F vectors
// first make A with (0, 6, 6), then F with (6, 0, 6); the last, (6, 6, 0), is by then a centring
// vector and reduces to nothing.
int AddLatticeTranslations(SgInfo* sg, char lattice) {
  auto vectors = LatticeVectors(lattice);
  if (vectors.empty()) return SetSgError("Internal Error: Illegal lattice code");
  for (const auto& v : vectors) {
    SeitzMx tr;
    std::memcpy(tr.r, kIdentity, sizeof tr.r);
    for (int i = 0; i < 3; ++i) tr.t[i] = v[i];
    if (Add2ListSeitzMx(sg, tr) != 0) return -1;
  }
  return 0;
}

// Needs a record filled by ParseHallSymbol, with tab_entry set when the group was looked up and
// null when a Hall symbol was typed. It clears the recorded error at the start, so a parse error
// must be examined before this call, as SetupSpaceGroup does.
int CompleteSgInfo(SgInfo* sg) {
  ClearSgError();
  if (CompleteList(sg) != 0) return -1;
  // Zeroed before the classification so that a refusal does not leave the number of an earlier
  // group in the state.
  point_group_number = 0;
  // The list of a centric group holds just its proper half by now, so classification uses the
  // expanded group; counting the list itself would take 2/m for 2.
  std::vector<SeitzMx> all = ExpandSgInfo(*sg);
  sg->point_group = PointGroupFromRotations(all);
  sg->xtal_system = CrystalSystemOfPointGroup(sg->point_group);
  if (sg->xtal_system == 0) return SetSgError("Error: Can't determine crystal system");
  point_group_number = sg->point_group;
  // The 2-fold rotations and mirrors of a monoclinic group share one direction, so it does not
  // matter which of them sets the axis last. The value stays 0 when that direction is no cell
  // axis.
  sg->unique_ref_axis = 0;
  if (sg->xtal_system == 2)
    for (const auto& info : sg->rot_info)
      if (std::abs(info.order) == 2) sg->unique_ref_axis = static_cast<char>(info.ref_axis);
  // Generators: the operators that the list order puts first of each kind.
  sg->n_generators = 0;
  // Takes the start of each run of equal signed order behind the identity, up to four. For a list
  // 1, 4, 2, inverse of 4, the orders are 1, 4, 2, 4, and indices 1, 2 and 3 are stored.
  for (size_t i = 1; i < sg->list.size() && sg->n_generators < 4; ++i)
    if (sg->rot_info[i].order != sg->rot_info[i - 1].order || i == 1)
      sg->generators[sg->n_generators++] = static_cast<int>(i);

  const TableKeys& tk = GetTableKeys();
  std::string key = GroupKey(*sg);
  auto found = tk.first.find(key);
  const SpaceGroupSetting* match = found == tk.first.end() ? nullptr : &kSpaceGroupSettings[found->second];
  std::string built = match ? match->hall : sg->parsed_hall;
  if (sg->tab_entry != nullptr) {
    // tab_entry must point into kSpaceGroupSettings, since its index is found by pointer
    // subtraction. The operators built have to give the key stored for that very entry; this
    // checks parser, closure and table against each other.
    int index = static_cast<int>(sg->tab_entry - kSpaceGroupSettings);
    if (index < 0 || index >= kSpaceGroupSettingCount || tk.keys[index] != key) {
      char message[160];
      std::snprintf(message, sizeof message, "Internal Error: Input/Output HallSymbol mismatch: %s <> %s",
                    sg->tab_entry->hall, built.c_str());
      return SetSgError(message);
    }
    built = sg->tab_entry->hall;
  } else {
    // A typed Hall symbol takes the entry whose group is the same, however it was spelled. A null
    // match is no error: the group keeps its own normalised symbol and has no table entry.
    sg->tab_entry = match;
  }
  if (built.size() > kMaxLenHallSymbol)
    return SetSgError("Internal Error: BuildHSym(): MaxLenHallSymbol too small");
  sg->hall_symbol = built;
  return 0;
}

// Counts operators per cell including centring: 24 proper rotations with F centring and a centre
// at the origin give 24 * 4 * 2 = 192. An inversion off the origin adds no factor, because its
// operators are in the list already.
int SgOrder(const SgInfo& sg) {
  return static_cast<int>(sg.list.size() * sg.lattice_vectors.size()) * (sg.centric ? 2 : 1);
}

// Multiplying by the inversion at the origin negates both matrix and translation, which undoes the
// halving of CompleteList. The operators come in one block per centring vector; the zero vector
// leads, so the result starts with the list itself in its own order.
std::vector<SeitzMx> ExpandSgInfo(const SgInfo& sg) {
  std::vector<SeitzMx> base = sg.list;
  if (sg.centric)
    for (const auto& op : sg.list) {
      SeitzMx inv;
      for (int i = 0; i < 9; ++i) inv.r[i] = -op.r[i];
      for (int i = 0; i < 3; ++i) inv.t[i] = Mod12(-op.t[i]);
      base.push_back(inv);
    }
  std::vector<SeitzMx> all;
  for (const auto& v : sg.lattice_vectors)
    for (const auto& op : base) {
      SeitzMx c = op;
      for (int i = 0; i < 3; ++i) c.t[i] = Mod12(op.t[i] + v[i]);
      all.push_back(c);
    }
  return all;
}

// Counts the distinct positions the operators make of one point within a cell. ops should be the
// expanded group, as centring and the restored inversion would otherwise be missed. A point on a
// symmetry element is mapped onto itself by some operators and so gives fewer images.
int SiteMultiplicity(const std::vector<SeitzMx>& ops, const double xyz[3]) {
  constexpr double kSame = 1e-4;
  std::vector<std::array<double, 3>> images;
  for (const SeitzMx& op : ops) {
    std::array<double, 3> p;
    for (int i = 0; i < 3; ++i) {
      double v = op.t[i] / 12.0;
      for (int j = 0; j < 3; ++j) v += op.r[3 * i + j] * xyz[j];
      p[i] = v - std::floor(v);
    }
    bool known = false;
    for (const auto& q : images) {
      bool same = true;
      for (int i = 0; i < 3 && same; ++i) {
        const double d = std::fabs(p[i] - q[i]);
        // Coordinates near opposite cell faces are the same point: 0.99999 and 0.00001 differ by
        // 0.99998, which is more than 1 - 0.0001, and count as equal. The tolerance is a fraction
        // of the edge, not a length.
        same = d < kSame || d > 1 - kSame;
      }
      if (same) {
        known = true;
        break;
      }
    }
    if (!known) images.push_back(p);
  }
  return static_cast<int>(images.size());
}

// ---------------------------------------------------------------------------
// Operators as text

std::string FormatFraction(int numerator, int denominator) {
  if (denominator == 0) return "?";
  if (denominator < 0) {
    numerator = -numerator;
    denominator = -denominator;
  }
  // Reduces to lowest terms: 6/12 gives "1/2", and 12/12 gives "1" without a denominator. A zero
  // numerator works too, since gcd(0, 12) is 12 and leaves 0/1, written "0".
  int g = std::gcd(std::abs(numerator), denominator);
  if (g > 1) {
    numerator /= g;
    denominator /= g;
  }
  if (denominator == 1) return std::to_string(numerator);
  return std::to_string(numerator) + "/" + std::to_string(denominator);
}

// With a null buffer the text goes to a static array that the next such call overwrites, so the
// result must be used or copied first. A row (1, -1, 0) with translation 6 reads "x-y+1/2", or
// "1/2+x-y" with tr_first. Returns nullptr, with the error recorded, when the text and its
// terminator do not fit.
const char* RTMx2XYZ(const SeitzMx* smx, int r_base, int t_base, int decimal, int tr_first, int low,
                     const char* separator, char* buffer, int size_buffer) {
  static char own[80];
  if (buffer == nullptr) {
    buffer = own;
    size_buffer = sizeof own;
  }
  if (r_base <= 0) r_base = 1;
  if (t_base <= 0) t_base = 12;
  std::string out;
  const char* letters = low ? "xyz" : "XYZ";
  for (int row = 0; row < 3; ++row) {
    if (row) out += separator ? separator : ",";
    std::string comp;
    // The translation is brought into 0 to t_base - 1, so it is never negative and can be joined
    // with a plain "+": -3 of 12 is written 3/4.
    int t = ((smx->t[row] % t_base) + t_base) % t_base;
    std::string trans;
    if (t != 0) {
      if (decimal) {
        char b[32];
        std::snprintf(b, sizeof b, "%.6g", static_cast<double>(t) / t_base);
        trans = b;
      } else {
        trans = FormatFraction(t, t_base);
      }
    }
    if (tr_first) comp = trans;
    for (int k = 0; k < 3; ++k) {
      int c = smx->r[3 * row + k];
      if (c == 0) continue;
      std::string coef;
      if (std::abs(c) != r_base) coef = FormatFraction(std::abs(c), r_base) + "*";
      if (c < 0) comp += "-";
      else if (!comp.empty()) comp += "+";
      comp += coef;
      comp += letters[k];
    }
    if (!tr_first && !trans.empty()) comp += (comp.empty() ? "" : "+") + trans;
    if (comp.empty()) comp = "0";
    out += comp;
  }
  if (static_cast<int>(out.size()) >= size_buffer) {
    SetSgError("Internal Error: RTMx2XYZ(): BufferXYZ too small");
    return nullptr;
  }
  std::memcpy(buffer, out.c_str(), out.size() + 1);
  return buffer;
}

// Reads three components with a small state machine that tracks what came last, so that misplaced
// signs, numbers and letters are refused with -1. The rotation is copied at the very end, but
// translations are written one by one, so smx may be partly changed after a failure.
int ParseSymXYZ(const char* text, SeitzMx* smx, int t_base) {
  enum State { kStart, kSign, kLetter, kNum1, kDiv, kSign2, kNum2 };
  int rot[9] = {0};
  double trans[3] = {0, 0, 0};
  int comp = 0;
  State state = kStart;
  int sign = 1;
  bool letter_seen = false;
  double first = 0, second = 0;
  auto finish_number = [&]() -> bool {
    if (state == kNum1) {
      trans[comp] += first;
    } else if (state == kNum2) {
      // A zero denominator is refused unless the numerator is zero as well, in which case nothing
      // is added. This avoids an infinite translation further down.
      if (second == 0) {
        if (first != 0) return false;
      } else {
        trans[comp] += first / second;
      }
    }
    return true;
  };
  auto end_component = [&]() -> bool {
    if (state != kLetter && state != kNum1 && state != kNum2) return false;
    if (!finish_number()) return false;
    // A component must name at least one axis; a bare number such as "1/2" would give a zero row
    // in the matrix.
    if (!letter_seen) return false;
    ++comp;
    state = kStart;
    sign = 1;
    letter_seen = false;
    return true;
  };
  auto read_number = [&](const char*& p) -> double {
    const char* s = p;
    while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
    if (*p == '.') {
      ++p;
      while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
    }
    // The exponent is taken only when digits follow, with or without a sign. Otherwise the "e"
    // stays in the text and the main loop passes over it as an unknown character.
    if ((*p == 'e' || *p == 'E') &&
        (std::isdigit(static_cast<unsigned char>(p[1])) ||
         ((p[1] == '+' || p[1] == '-') && std::isdigit(static_cast<unsigned char>(p[2]))))) {
      p += 2;
      while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
    }
    std::string number(s, p);
    if (number == ".") return 0;
    return std::strtod(number.c_str(), nullptr);
  };
  const char* p = text;
  for (;;) {
    char c = *p;
    if (c == '\0') {
      if (comp != 2 || !end_component()) return -1;
      break;
    }
    if (c == ' ' || c == '\t' || c == '_') {
      if (state == kSign2) return -1;
      ++p;
      continue;
    }
    if (c == '+' || c == '-') {
      int s = c == '-' ? -1 : 1;
      if (state == kStart || state == kLetter) {
        state = kSign;
      } else if (state == kNum1 || state == kNum2) {
        if (!finish_number()) return -1;
        state = kSign;
      } else if (state == kDiv) {
        state = kSign2;
      } else {
        return -1;
      }
      sign = s;
      ++p;
      continue;
    }
    if (c == ',' || c == ';') {
      // The third component must end with the text, so a trailing separator is refused.
      if (comp >= 2) return -1;
      if (!end_component()) return -1;
      ++p;
      continue;
    }
    if (c == '/' || c == ':') {
      if (state != kNum1) return -1;
      state = kDiv;
      sign = 1;
      ++p;
      continue;
    }
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
      double v = read_number(p);
      // A number may open a component or follow a sign or a slash. Directly behind a letter it is
      // refused, and so is a letter directly behind a number: "1/2+x" is read, "1/2x" and "2x" are
      // not.
      if (state == kStart || state == kSign) {
        first = sign * v;
        state = kNum1;
      } else if (state == kDiv || state == kSign2) {
        second = sign * v;
        state = kNum2;
      } else {
        return -1;
      }
      sign = 1;
      continue;
    }
    char lc = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lc == 'x' || lc == 'y' || lc == 'z') {
      if (state != kStart && state != kSign) return -1;
      int k = lc - 'x';
      // A letter may occur once per component, so "x+x" is refused and the entries of a parsed
      // matrix are -1, 0 or 1.
      if (rot[3 * comp + k] != 0) return -1;
      rot[3 * comp + k] = sign;
      letter_seen = true;
      sign = 1;
      state = kLetter;
      ++p;
      continue;
    }
    ++p;  // any other character is ignored
  }
  if (t_base <= 0) t_base = 12;
  for (int i = 0; i < 3; ++i) {
    // A decimal translation ("x+0.3333", as other programs write) is the
    // fraction of the base it lies within 0.0005 of; any other is refused.
    if (!std::isfinite(trans[i])) return -1;
    // With base 12, 0.3333 scales to 3.9996, within 0.006 of 4, and is accepted as 1/3. 0.33
    // scales to 3.96, which is 0.04 away, and is refused. The bound on nearest comes before the
    // cast because converting a value too large for int is undefined.
    double scaled = trans[i] * t_base;
    double nearest = scaled < 0 ? -std::floor(-scaled + 0.5) : std::floor(scaled + 0.5);
    if (std::fabs(scaled - nearest) > 0.0005 * t_base) return -1;
    if (std::fabs(nearest) > 1e9) return -1;
    int n = static_cast<int>(nearest);
    smx->t[i] = ((n % t_base) + t_base) % t_base;
  }
  std::memcpy(smx->r, rot, sizeof rot);
  return 0;
}

// ---------------------------------------------------------------------------
// Symbol lookup

namespace {

// A class covers the numbers from its first up to, but not including, the first of the next row.
// The rows must therefore stay in ascending order, and the last one, without a name, supplies the
// bound 231 for Oh.
struct SchoenfliesClass {
  const char* name;
  int first;
};

const SchoenfliesClass kSchoenflies[] = {
    {"C1", 1},     {"Ci", 2},     {"C2", 3},     {"Cs", 6},     {"C2h", 10},   {"D2", 16},
    {"C2v", 25},   {"D2h", 47},   {"C4", 75},    {"S4", 81},    {"C4h", 83},   {"D4", 89},
    {"C4v", 99},   {"D2d", 111},  {"D4h", 123},  {"C3", 143},   {"C3i", 147},  {"D3", 149},
    {"C3v", 156},  {"D3d", 162},  {"C6", 168},   {"C3h", 174},  {"C6h", 175},  {"D6", 177},
    {"C6v", 183},  {"D3h", 187},  {"D6h", 191},  {"T", 195},    {"Th", 200},   {"O", 207},
    {"Td", 215},   {"Oh", 221},   {nullptr, 231}};

bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Number of a Schoenflies symbol such as "C2h^5"; 0 when it is none.
int SchoenfliesNumber(const std::string& s) {
  size_t hat = s.find('^');
  if (hat == std::string::npos) return 0;
  std::string cls = s.substr(0, hat), index = s.substr(hat + 1);
  if (index.empty() || index.size() > 2) return 0;
  for (char c : index)
    if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
  if (EqualNoCase(cls, "S6")) cls = "C3i";
  int k = std::atoi(index.c_str());
  for (int i = 0; kSchoenflies[i].name; ++i)
    if (EqualNoCase(cls, kSchoenflies[i].name)) {
      int n = kSchoenflies[i].first + k - 1;
      // "C2h^5" gives 10 + 5 - 1 = 14, which is below 16, the start of D2. "C2h^7" would give 16
      // and returns 0 rather than a group of the next class.
      return (k >= 1 && n < kSchoenflies[i + 1].first) ? n : 0;
    }
  return 0;
}

std::string StripSeparators(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != ' ' && c != '_' && c != '\t') out += c;
  return out;
}

bool IsBarMark(char c) { return c == '-' || c == 'b' || c == 'B'; }

// Compares a typed H-M symbol with one form of the table: letters without
// regard to case; a bar may stand before or after its digit, written "-"
// or "b"; in a cubic symbol the bar of "-3" may be left out.
bool MatchHM(const std::string& form, size_t i, const std::string& s, size_t j, bool cubic) {
  // Walks both texts by recursion and succeeds only when they end together, so a typed symbol that
  // is the beginning of a longer one does not match. Where the form has a barred digit, each
  // accepted spelling is tried in turn with the rest of the symbol. A "b" counts as a bar just at
  // such places and stays a glide letter elsewhere.
  if (i == form.size()) return j == s.size();
  if (form[i] == '-' && i + 1 < form.size() && std::isdigit(static_cast<unsigned char>(form[i + 1]))) {
    char d = form[i + 1];
    if (j + 1 < s.size() && IsBarMark(s[j]) && s[j + 1] == d && MatchHM(form, i + 2, s, j + 2, cubic))
      return true;
    if (j + 1 < s.size() && s[j] == d && IsBarMark(s[j + 1]) && MatchHM(form, i + 2, s, j + 2, cubic))
      return true;
    if (cubic && d == '3' && j < s.size() && s[j] == '3' && MatchHM(form, i + 2, s, j + 1, cubic))
      return true;
    return false;
  }
  if (j >= s.size()) return false;
  if (std::toupper(static_cast<unsigned char>(form[i])) != std::toupper(static_cast<unsigned char>(s[j])))
    return false;
  return MatchHM(form, i + 1, s, j + 1, cubic);
}

// Splits at " = " and removes blanks and underscores: "P 2 = P 1 2 1" gives "P2" and "P121". A
// label without an equals sign gives one form.
std::vector<std::string> LabelForms(const char* labels) {
  std::vector<std::string> forms;
  std::string text = labels;
  size_t start = 0;
  for (;;) {
    size_t eq = text.find(" = ", start);
    forms.push_back(StripSeparators(text.substr(start, eq == std::string::npos ? std::string::npos : eq - start)));
    if (eq == std::string::npos) break;
    start = eq + 3;
  }
  return forms;
}

// The H-M forms of every table entry, without separators, made once.
const std::vector<std::vector<std::string>>& AllLabelForms() {
  static const std::vector<std::vector<std::string>> forms = [] {
    std::vector<std::vector<std::string>> f;
    for (int i = 0; i < kSpaceGroupSettingCount; ++i) f.push_back(LabelForms(kSpaceGroupSettings[i].labels));
    return f;
  }();
  return forms;
}

std::vector<int> MatchSymbol(const std::string& sym, bool full_only) {
  std::vector<int> found;
  for (int i = 0; i < kSpaceGroupSettingCount; ++i) {
    const std::vector<std::string>& forms = AllLabelForms()[i];
    bool cubic = kSpaceGroupSettings[i].number > 194;
    // Only the first two forms are compared; with full_only the first is left out, so an entry
    // with a single form cannot match. A third form serves as a mark for ChooseSetting. The break
    // keeps an entry from being listed twice.
    for (size_t f = full_only ? 1 : 0; f < forms.size() && f < 2; ++f)
      if (MatchHM(forms[f], 0, sym, 0, cubic)) {
        found.push_back(i);
        break;
      }
  }
  return found;
}

// The symbols the settings of 39, 41, 64, 67 and 68 had before the
// e-symbols: each names the e plane by one of its two glides. By number and
// setting code without the origin choice.
struct OlderSymbol {
  const char* symbol;
  int number;
  const char* setting;
};

const OlderSymbol kOlderSymbols[] = {
    {"Abm2", 39, ""}, {"Bma2", 39, "ba-c"}, {"B2cm", 39, "cab"}, {"C2mb", 39, "-cba"}, {"Cm2a", 39, "bca"},
    {"Ac2m", 39, "a-cb"},
    {"Aba2", 41, ""}, {"Bba2", 41, "ba-c"}, {"B2cb", 41, "cab"}, {"C2cb", 41, "-cba"}, {"Cc2a", 41, "bca"},
    {"Ac2a", 41, "a-cb"},
    {"Cmca", 64, ""}, {"Ccmb", 64, "ba-c"}, {"Abma", 64, "cab"}, {"Acam", 64, "-cba"}, {"Bbcm", 64, "bca"},
    {"Bmab", 64, "a-cb"},
    {"Cmma", 67, ""}, {"Cmmb", 67, "ba-c"}, {"Abmm", 67, "cab"}, {"Acmm", 67, "-cba"}, {"Bmcm", 67, "bca"},
    {"Bmam", 67, "a-cb"},
    {"Ccca", 68, ""}, {"Cccb", 68, "ba-c"}, {"Abaa", 68, "cab"}, {"Acaa", 68, "-cba"}, {"Bbcb", 68, "bca"},
    {"Bbab", 68, "a-cb"},
};

// Table entries of an older symbol (every origin choice of its setting).
std::vector<int> MatchOlderSymbol(const std::string& sym) {
  std::vector<int> found;
  for (const OlderSymbol& older : kOlderSymbols) {
    if (!EqualNoCase(sym, older.symbol)) continue;
    for (int i = 0; i < kSpaceGroupSettingCount; ++i) {
      const SpaceGroupSetting& e = kSpaceGroupSettings[i];
      // Drops a leading origin choice, so "1ba-c" and "2ba-c" both compare as "ba-c". "Cccb" then
      // yields both choices of that setting of 68, and ChooseSetting picks between them.
      const char* setting = e.code[0] == '1' || e.code[0] == '2' ? e.code + 1 : e.code;
      if (e.number == older.number && std::strcmp(setting, older.setting) == 0) found.push_back(i);
    }
  }
  return found;
}

// A symbol in the forms of the table, or an older one.
std::vector<int> MatchSymbolOrOlder(const std::string& sym) {
  std::vector<int> found = MatchSymbol(sym, false);
  return found.empty() ? MatchOlderSymbol(sym) : found;
}

// The short symbols of a full symbol written with blanks between its parts
// ("P 4/m 21/b 2/m", "P 21/n 21/m 21/a"): first the rotations before "/"
// left out of every part but the first (the short symbols of the
// tetragonal, trigonal and hexagonal groups keep it), then out of every part
// (orthorhombic and cubic).
std::vector<std::string> ShortFormsOfFullSymbol(const std::string& symbol) {
  std::vector<std::string> parts;
  std::string part;
  // The added blank closes the last part, which would otherwise never be stored.
  for (char c : symbol + " ") {
    if (c == ' ' || c == '\t') {
      if (!part.empty()) parts.push_back(StripSeparators(part));
      part.clear();
    } else {
      part += c;
    }
  }
  std::vector<std::string> forms;
  if (parts.size() < 3) return forms;
  // "P 4/m 21/b 2/m" gives "P4/mbm" with the first rotation kept, then "Pmbm". "P 21/n 21/m 21/a"
  // gives "P21/nma", then "Pnma". The caller takes the first that matches. A form in which nothing
  // was left out is not returned, since it equals the symbol already tried.
  for (bool keep_first : {true, false}) {
    std::string form = parts[0];
    bool shortened = false;
    for (size_t i = 1; i < parts.size(); ++i) {
      size_t slash = parts[i].find('/');
      if (slash != std::string::npos && !(keep_first && i == 1)) {
        form += parts[i].substr(slash + 1);
        shortened = true;
      } else {
        form += parts[i];
      }
    }
    if (shortened) forms.push_back(form);
  }
  return forms;
}

std::string NormaliseCode(std::string code) {
  // Table codes are compared with regard to case, so the typed code is put in lower case and H and
  // R are then restored. The letters s and z stand for origin choices 1 and 2, and permutations or
  // axes typed without their minus sign, or with "b" for it, get the spelling of the table.
  for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (code == "s") return "1";
  if (code == "z") return "2";
  if (code == "h") return "H";
  if (code == "r") return "R";
  if (code == "bac") return "ba-c";
  if (code == "cba") return "-cba";
  if (code == "acb") return "a-cb";
  if (code == "b-" || code == "bb") return "-b";
  if (code == "c-" || code == "bc" || code == "cb") return "-c";
  if (code == "a-" || code == "ba" || code == "ab") return "-a";
  return code;
}

bool HasThirdForm(int i) { return AllLabelForms()[i].size() > 2; }

const SpaceGroupSetting* ChooseSetting(const std::vector<int>& candidates, const std::string& code,
                                       bool convention_i) {
  if (candidates.empty()) return nullptr;
  auto entry = [](int i) { return &kSpaceGroupSettings[i]; };
  // A code that fits no candidate ends in nullptr; falling back to a default would build another
  // setting than the one asked for. "14:2" has no exact match and no origin choice, so it becomes
  // "b2" under convention A and "c2" under I.
  if (!code.empty()) {
    for (int i : candidates)
      if (code == kSpaceGroupSettings[i].code) return entry(i);
    // A unique axis alone means cell choice 1 of that axis.
    for (int i : candidates)
      if (code + "1" == kSpaceGroupSettings[i].code) return entry(i);
    if (code.size() == 1 && std::isdigit(static_cast<unsigned char>(code[0]))) {
      // An origin choice of a setting named by its symbol ("1cab" for "1").
      for (int i : candidates)
        if (kSpaceGroupSettings[i].code[0] == code[0]) return entry(i);
      // A cell choice of the default unique axis.
      const char axis = convention_i ? 'c' : 'b';
      for (int i : candidates) {
        const char* c = kSpaceGroupSettings[i].code;
        if (c[0] == axis && c[1] == code[0] && c[2] == '\0') return entry(i);
      }
    }
    return nullptr;
  }
  // Without a code the defaults apply in a fixed order: origin choice 2, then hexagonal or
  // rhombohedral axes by convention, then the unique axis of the monoclinic groups 3 to 15, and
  // last the first candidate in table order.
  for (int i : candidates)
    if (kSpaceGroupSettings[i].code[0] == '2') return entry(i);
  for (int i : candidates) {
    const char* c = kSpaceGroupSettings[i].code;
    if (std::strcmp(c, convention_i ? "R" : "H") == 0) return entry(i);
  }
  int number = kSpaceGroupSettings[candidates[0]].number;
  if (number >= 3 && number <= 15) {
    if (convention_i) {
      for (int i : candidates)
        if (HasThirdForm(i)) return entry(i);
      for (int i : candidates)
        if (std::strcmp(kSpaceGroupSettings[i].code, "c") == 0) return entry(i);
    } else {
      for (int i : candidates) {
        const char* c = kSpaceGroupSettings[i].code;
        if (std::strcmp(c, "b") == 0 || std::strcmp(c, "b1") == 0) return entry(i);
      }
    }
  }
  return entry(candidates[0]);
}

}  // namespace

// Tries the readings from the strictest to the loosest: number, Schoenflies symbol, H-M forms with
// the older symbols, shortened full symbol, trailing setting letter, short monoclinic symbol. A
// later reading is used only when the ones before found nothing, so loosening one cannot change
// symbols that already resolve. Returns a pointer into the table, or nullptr.
const SpaceGroupSetting* LookupSpaceGroupSymbol(const char* symbol, const char* convention) {
  if (symbol == nullptr) return nullptr;
  bool convention_i = convention && (convention[0] == 'I' || convention[0] == 'i');
  std::string text = StripSeparators(symbol);
  std::string sym = text, code;
  size_t colon = text.find(':');
  if (colon != std::string::npos) {
    sym = text.substr(0, colon);
    code = text.substr(colon + 1);
  }
  if (sym.empty() || sym.size() > 20 || code.size() > 5) return nullptr;
  code = NormaliseCode(code);

  std::vector<int> candidates;
  if (std::isdigit(static_cast<unsigned char>(sym[0]))) {
    for (char c : sym)
      if (!std::isdigit(static_cast<unsigned char>(c))) return nullptr;
    int number = std::atoi(sym.c_str());
    for (int i = 0; i < kSpaceGroupSettingCount; ++i)
      if (kSpaceGroupSettings[i].number == number) candidates.push_back(i);
    return ChooseSetting(candidates, code, convention_i);
  }
  if (int number = SchoenfliesNumber(sym)) {
    for (int i = 0; i < kSpaceGroupSettingCount; ++i)
      if (kSpaceGroupSettings[i].number == number) candidates.push_back(i);
    return ChooseSetting(candidates, code, convention_i);
  }
  candidates = MatchSymbolOrOlder(sym);
  if (candidates.empty()) {
    // Goes back to the text as typed, because the blanks that separate the parts of a full symbol
    // are already gone from sym. The setting code is cut off here, since it is kept in code.
    std::string written = symbol;
    for (const std::string& form : ShortFormsOfFullSymbol(written.substr(0, written.find(':')))) {
      candidates = MatchSymbolOrOlder(form);
      if (!candidates.empty()) break;
    }
  }
  if (candidates.empty() && sym.size() > 2) {
    // A last letter S, Z, H or R asks for an origin choice or the axes.
    char last = static_cast<char>(std::toupper(static_cast<unsigned char>(sym.back())));
    const char* implied = last == 'S' ? "1" : last == 'Z' ? "2" : last == 'H' ? "H" : last == 'R' ? "R" : nullptr;
    if (implied) {
      candidates = MatchSymbolOrOlder(sym.substr(0, sym.size() - 1));
      // The letter is used when no code was written; an explicit code after the colon takes
      // precedence.
      if (!candidates.empty() && code.empty()) code = implied;
    }
  }
  if (candidates.empty() && sym.size() >= 2) {
    // A short monoclinic symbol as the full symbol of each unique axis.
    std::string lattice = sym.substr(0, 1), rest = sym.substr(1);
    // "P21/c" becomes "P121/c1" for unique axis b, "P1121/c" for c and "P21/c11" for a. The
    // convention decides whether b or c is tried first. They are compared with the full symbols
    // alone, as short ones were tried before.
    std::string b = lattice + "1" + rest + "1", c = lattice + "11" + rest, a = lattice + rest + "11";
    std::vector<std::string> tries = convention_i ? std::vector<std::string>{c, b, a}
                                                  : std::vector<std::string>{b, c, a};
    for (const auto& full : tries) {
      candidates = MatchSymbol(full, true);
      if (!candidates.empty()) break;
    }
  }
  return ChooseSetting(candidates, code, convention_i);
}
