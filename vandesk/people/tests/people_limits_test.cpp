// The limits on what people type, each at its edge, and roles and reference keys by name.
#include "vandesk/people/people_limits.h"

#include <gtest/gtest.h>

#include <string>

#include "vandesk/people/account.h"

namespace {

// Both edges, 1 and 32, pass; 0 and 33 do not. Capitals, spaces, slashes, line feeds and letters
// outside ASCII are refused whatever the length.
TEST(AccountName, TakesOneToThirtyTwoOfItsCharactersAndNothingElse) {
  struct Case {
    std::string name;
    bool fits;
  } cases[] = {{"a", true},
               {"ops.desk_2-b", true},
               {std::string(32, 'x'), true},
               {"", false},
               {std::string(33, 'x'), false},
               {"Alice", false},
               {"al ice", false},
               {"al/ice", false},
               {"al\nice", false},
               {"\xc3\xa9mile", false}};
  for (const Case& c : cases) {
    std::string why;
    EXPECT_EQ(CheckAccountName(c.name, why), c.fits) << c.name;
    if (!c.fits) {
      // One message serves every refusal, whichever rule was broken.
      EXPECT_EQ(why, "an account name is 1 to 32 characters of a-z, 0-9, '.', '_' and '-'");
    }
  }
}

TEST(FullName, CountsCharactersNotBytesAndRefusesControlsAndBrokenUtf8) {
  std::string why;
  std::string accented;
  for (int i = 0; i < 128; ++i)
    accented += "\xc3\xa9";  // 128 characters, 256 bytes
  EXPECT_TRUE(CheckFullName(accented, why)) << why;
  // One more letter makes 129 characters in 257 bytes, and the message must give the first number.
  EXPECT_FALSE(CheckFullName(accented + "e", why));
  EXPECT_EQ(why, "a full name is 1 to 128 characters, this one has 129");
  EXPECT_FALSE(CheckFullName("", why));
  // The literal is split because a hex escape takes in every hex digit after it: unsplit, the "a"
  // would become part of \xad.
  EXPECT_TRUE(
      CheckFullName("Ana Mar\xc3\xad"
                    "a O'Neil-Smith",
                    why))
      << why;
  // The third, C2 85, is U+0085: well-formed UTF-8, so it must be refused as a control character
  // and not as broken text.
  for (const std::string& bad : {std::string("Ana\tSmith"), std::string("Ana\x7f"),
                                 std::string("Ana\xc2\x85"), std::string("Ana\nSmith")}) {
    EXPECT_FALSE(CheckFullName(bad, why));
    EXPECT_EQ(why, "the full name holds a control character");
  }
  // Overlong, a surrogate, past U+10FFFF, a cut sequence.
  for (const std::string& bad : {std::string("\xc0\xaf"), std::string("\xed\xa0\x80"),
                                 std::string("\xf4\x90\x80\x80"), std::string("Ana\xc3")}) {
    // In order the bytes stand for an overlong "/", U+D800, U+110000 and a lead byte with nothing
    // after it.
    EXPECT_FALSE(CheckFullName(bad, why));
    EXPECT_EQ(why, "the full name is not valid UTF-8");
  }
}

TEST(Comment, TakesFourKibibytesWithLinesAndTabs) {
  std::string why;
  // Empty text passes here, unlike an empty full name; whether an action needs a comment is for
  // MayAct to decide.
  EXPECT_TRUE(CheckComment("", "comment", why));
  EXPECT_TRUE(CheckComment("seal broken\n\tbox 3 of 4", "comment", why)) << why;
  EXPECT_TRUE(CheckComment(std::string(4096, 'c'), "comment", why)) << why;
  // The second argument is the noun the message uses, so the same check speaks of a "reason" here.
  EXPECT_FALSE(CheckComment(std::string(4097, 'c'), "reason", why));
  EXPECT_EQ(why, "a reason is at most 4096 bytes, this one has 4097");
  // A carriage return is refused although line feeds and tabs pass.
  EXPECT_FALSE(CheckComment("seal\rbroken", "comment", why));
  EXPECT_EQ(why, "the comment holds a control character");
  EXPECT_FALSE(CheckComment("\xff", "comment", why));
  EXPECT_EQ(why, "the comment is not valid UTF-8");
}

TEST(Reference, SplitsKeyAndValueAndHoldsTheValueTo256Bytes) {
  // Starts as another key than the first one parsed, so finding REFERENCE_SHIPMENT shows it was
  // set.
  ReferenceKey key = REFERENCE_NOTE;
  std::string value, why;
  // Only the first "=" splits; later ones belong to the value.
  EXPECT_TRUE(ParseReference("shipment=SH-2027/0042=b", key, value, why)) << why;
  EXPECT_EQ(key, REFERENCE_SHIPMENT);
  EXPECT_EQ(value, "SH-2027/0042=b");
  EXPECT_TRUE(ParseReference("batch=" + std::string(256, 'b'), key, value, why)) << why;
  EXPECT_FALSE(ParseReference("batch=" + std::string(257, 'b'), key, value, why));
  EXPECT_EQ(why, "a reference value is 1 to 256 bytes, this one has 257");
  EXPECT_FALSE(ParseReference("note=", key, value, why));
  EXPECT_FALSE(ParseReference("note=two\nlines", key, value, why));
  EXPECT_EQ(why, "the reference value holds a control character");
  // An unknown key, no "=", a capital and an empty key all get the same message.
  for (const char* bad : {"order=1", "shipment", "Shipment=1", "=1"}) {
    EXPECT_FALSE(ParseReference(bad, key, value, why)) << bad;
    EXPECT_EQ(why, "a reference is KEY=VALUE with KEY shipment, product, batch or note");
  }
  for (ReferenceKey each :
       {REFERENCE_SHIPMENT, REFERENCE_PRODUCT, REFERENCE_BATCH, REFERENCE_NOTE}) {
    EXPECT_TRUE(ParseReferenceKey(ReferenceKeyName(each), key));
    EXPECT_EQ(key, each);
  }
}

TEST(Roles, ReadBackWhatTheyPrint) {
  for (AccountRole each : {ROLE_OPERATOR, ROLE_REVIEWER, ROLE_APPROVER, ROLE_ADMIN}) {
    AccountRole role = ROLE_ADMIN;
    EXPECT_TRUE(ParseRole(RoleName(each), role));
    EXPECT_EQ(role, each);
  }
  AccountRole role = ROLE_OPERATOR;
  EXPECT_FALSE(ParseRole("Admin", role));
  EXPECT_FALSE(ParseRole("", role));
  // Roles are bits, so the order they are joined in is lost; the text has a fixed order with
  // operator before admin.
  EXPECT_EQ(RolesText(ROLE_ADMIN | ROLE_OPERATOR), "operator, admin");
  EXPECT_EQ(RolesText(0), "none");
}

}  // namespace
