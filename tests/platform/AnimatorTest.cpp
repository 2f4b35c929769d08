// An animator float shown from its owner's place: read from there while shown, kept when the
// showing ends, and a copy's own.
#include <gtest/gtest.h>

#include "platform/Effects.h"

TEST(Animator, AFloatShownFromAPlaceReadsItUntilTheShowingEndsThenKeepsTheLastValue) {
    Animator a;
    a.SetFloat("Turn", 0.25f);
    float spring = 0.5f;
    a.ShowFloatFrom("Forward", &spring);
    EXPECT_EQ(a.GetFloat("Forward"), 0.5f);
    spring = 0.75f;
    EXPECT_EQ(a.GetFloat("Forward"), 0.75f) << "read where the owner keeps it";
    EXPECT_EQ(a.GetFloat("Turn"), 0.25f) << "the others stay the animator's";
    float moved = spring;  // the owner's value moved elsewhere
    a.ShowFloatFrom("Forward", &moved);
    spring = -1.0f;
    EXPECT_EQ(a.GetFloat("Forward"), 0.75f);
    a.ShowFloatFrom("Forward", nullptr);
    moved = 2.0f;
    EXPECT_EQ(a.GetFloat("Forward"), 0.75f) << "the last value shown";
    a.SetFloat("Forward", 1.5f);
    EXPECT_EQ(a.GetFloat("Forward"), 1.5f) << "set on the animator again";
}

TEST(Animator, ACopyHoldsTheValuesItsOriginalShowedAsItsOwn) {
    Animator a;
    float spring = 0.5f;
    a.ShowFloatFrom("Forward", &spring);
    const Animator copy(a);
    spring = 0.75f;
    EXPECT_EQ(copy.GetFloat("Forward"), 0.5f);
    EXPECT_EQ(a.GetFloat("Forward"), 0.75f);
}
