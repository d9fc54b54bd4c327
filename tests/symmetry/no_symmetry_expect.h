// The no-symmetry state over a model that was in P 21/c (14:b1, "-P 2ybc"):
// P1 with the one operator "X,Y,Z;" not yet parsed, point group C1, lattice
// P, and the space-group number, its text and the Hall symbol as they were.
#pragma once

#include "symmetry/state.h"

#include <gtest/gtest.h>

inline void ExpectNoSymmetryOverP21c()
{
    EXPECT_EQ(jsymop, 5);
    EXPECT_STREQ(space_group_hm, "P1");
    EXPECT_STREQ(point_group_hm, "1");
    EXPECT_STREQ(point_group_schoenflies, "C1");
    EXPECT_EQ(point_group_number, 1);
    EXPECT_EQ(lattice_centring, 1);
    EXPECT_STREQ(lattice_letter, "P");
    EXPECT_EQ(acentric_group, 1);
    EXPECT_EQ(symop_text_count, 1);
    EXPECT_STREQ(symop_text[0].text, "X,Y,Z;");
    EXPECT_EQ(symops_parsed, 0);
    EXPECT_EQ(space_group_number, 14);
    EXPECT_STREQ(space_group_number_text, "14:b1");
    EXPECT_STREQ(space_group_hall, "-P 2ybc");
}
