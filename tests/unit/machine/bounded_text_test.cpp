// Text built into a buffer of fixed size: what does not fit is dropped and the text
// ends in "...", numbers keep every digit, and the buffer always holds a text.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "machine/bounded_text.h"

namespace {

TEST(BoundedText, ATextThatDoesNotFitIsCutAndEndsInDots) {
    char buffer[12];
    BoundedText text(buffer);
    text.Add("0123456789").Number(-42).Add("more");
    EXPECT_TRUE(text.Cut());
    EXPECT_EQ(std::string(text.View()), "01234567...");
    EXPECT_EQ(std::string(text.Text()), "01234567...");

    char tiny[2];
    BoundedText two(tiny);
    two.Add("ab");
    EXPECT_EQ(std::string(two.Text()), ".");
}

TEST(BoundedText, NumbersKeepEveryDigitAndTheSign) {
    char buffer[64];
    BoundedText text(buffer);
    text.Number(0).Add(' ').Number(-1).Add(' ').Number(INT_MIN).Add(' ').Number(INT64_MIN).Add(' ').Number(INT64_MAX);
    EXPECT_EQ(std::string(text.View()), "0 -1 -2147483648 -9223372036854775808 9223372036854775807");
}

}  // namespace
