// Argon2id hashes: a password matches its own hash only, the hash names its parameters, weaker
// ones are to be raised, and an unknown account is checked against a hash like a known one's.
#include "vandesk/people/password_hash.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <string>

namespace {

// Returns void because ASSERT_TRUE needs it, and a failed assertion leaves only this helper, not
// the calling test. Clearing first lets one buffer be filled again.
void Fill(Password& password, const std::string& text) {
  password.Clear();
  for (char c : text)
    ASSERT_TRUE(password.Append(c));
}

TEST(PasswordHash, MatchesItsOwnPasswordOnlyAndNamesItsParameters) {
  Password password, other;
  Fill(password, "correct horse battery");
  // Differs from the first password in the case of its last letter only.
  Fill(other, "correct horse batterY");
  std::string hash, again, why;
  ASSERT_EQ(HashPassword(password, hash, why), PASSWORD_MATCHES) << why;
  ASSERT_EQ(HashPassword(password, again, why), PASSWORD_MATCHES) << why;
  EXPECT_NE(hash, again);  // a salt of its own each time
  // rfind from position 0 can match only at the start, so this is a prefix test. Argon2 counts m
  // in KiB: 65536 is 64 MiB.
  EXPECT_EQ(hash.rfind("$argon2id$v=19$m=65536,t=2,p=1$", 0), 0u) << hash;
  EXPECT_EQ(hash.find("correct"), std::string::npos);
  EXPECT_EQ(VerifyPassword(hash, password), PASSWORD_MATCHES);
  EXPECT_EQ(VerifyPassword(again, password), PASSWORD_MATCHES);
  EXPECT_EQ(VerifyPassword(hash, other), PASSWORD_WRONG);
  // An empty or malformed hash reads as a wrong password, not as an error of its own.
  EXPECT_EQ(VerifyPassword("", password), PASSWORD_WRONG);
  EXPECT_EQ(VerifyPassword("$argon2id$v=19$m=65536,t=2,p=1$garbage", password), PASSWORD_WRONG);
  EXPECT_FALSE(HashNeedsRaising(hash));
}

TEST(PasswordHash, AHashOfWeakerParametersOrNoHashIsToBeRaised) {
  // The test calls libsodium directly, so it initialises it first; the result is 1, not 0, if that
  // was already done.
  ASSERT_GE(sodium_init(), 0);
  const char text[] = "correct horse battery";
  char weak[crypto_pwhash_STRBYTES];
  // One pass over 8 MiB, against the two over 64 MiB expected above. The length leaves out the
  // literal's NUL, giving the same 21 bytes Fill appends.
  ASSERT_EQ(crypto_pwhash_str_alg(weak, text, sizeof text - 1, 1, 8 * 1024 * 1024,
                                  crypto_pwhash_ALG_ARGON2ID13),
            0);
  EXPECT_TRUE(HashNeedsRaising(weak));
  Password password;
  Fill(password, text);
  EXPECT_EQ(VerifyPassword(weak, password), PASSWORD_MATCHES);  // still good until raised
  char older[crypto_pwhash_STRBYTES];
  // Argon2i needs at least three passes in libsodium. Memory is the desk's own, so the function is
  // what must cause the raising.
  ASSERT_EQ(crypto_pwhash_str_alg(older, text, sizeof text - 1, 3, PASSWORD_HASH_MEMORY,
                                  crypto_pwhash_ALG_ARGON2I13),
            0);
  EXPECT_TRUE(HashNeedsRaising(older));  // another function than Argon2id
  EXPECT_TRUE(HashNeedsRaising("not a hash"));
}

TEST(PasswordHash, AnUnknownAccountIsCheckedAgainstAHashOfTheSameCost) {
  EXPECT_FALSE(HashNeedsRaising(UnknownAccountHash()));
  Password password;
  Fill(password, "correct horse battery");
  EXPECT_EQ(VerifyUnknownAccount(password), PASSWORD_WRONG);
  Fill(password, "");
  EXPECT_EQ(VerifyUnknownAccount(password), PASSWORD_WRONG);
}

TEST(PasswordBuffer, HoldsOneBytePastTheLimitAndComparesWholeContents) {
  Password a, b;
  for (std::size_t i = 0; i < PASSWORD_MAX + 1; ++i)
    ASSERT_TRUE(a.Append('p'));
  EXPECT_FALSE(a.Append('p'));
  for (std::size_t i = 0; i < PASSWORD_MAX; ++i)
    ASSERT_TRUE(b.Append('p'));
  // The contents agree over the first PASSWORD_MAX bytes; only the extra one in `a` tells them
  // apart.
  EXPECT_FALSE(a.Same(b));
  a.DropLast();
  EXPECT_TRUE(a.Same(b));
  a.Clear();
  EXPECT_EQ(a.Size(), 0u);
  // The first byte must be gone too, not just the size reset.
  EXPECT_EQ(a.Bytes()[0], '\0');
}

}  // namespace
