/*
 * Checks that GetRichText cuts text to the buffer, keeping five characters and the terminator in
 * six bytes, while the viewer gets it whole, and that pushed text replaces the text passed in.
 */
#include <gtest/gtest.h>

#include "numeric/rich_text.h"
#include "numeric/state.h"
#include "support/testing.h"

namespace {

using RichTextTest = testing_support::VelcaroTest;

TEST_F(RichTextTest, TextComesBackCutToTheBuffer) {
  char buf[6];
  EXPECT_TRUE(GetRichText(buf, sizeof buf, true, "abcdefghij"));
  EXPECT_STREQ(buf, "abcde");
  EXPECT_EQ(iEditTextBufferLen, 0);
  EXPECT_EQ(ui().LogOf("richtext").back().text, "abcdefghij");

  ui().PushText("edited");
  char big[100];
  EXPECT_TRUE(GetRichText(big, sizeof big, false, "ignored"));
  EXPECT_STREQ(big, "edited");
  EXPECT_EQ(ui().LogOf("richtext").back().text, "");  // without initial text the viewer starts empty
}

}  // namespace
