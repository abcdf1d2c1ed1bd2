// Passwords read from a named descriptor (a pipe, as a script gives them) line by line, and
// asked at a pseudo-terminal without echo.
#include "vandesk/people/password_input.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace {

// A pipe holding `bytes`, its writing end closed: the reading end.
int PipeOf(const std::string& bytes) {
  int ends[2];
  if (pipe(ends) != 0) return -1;
  // Nothing reads the pipe yet, so the bytes must fit its buffer or this write would block; the
  // largest case here is about 5000 bytes, well inside Linux's usual 64 KiB.
  if (write(ends[1], bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) return -1;
  // With the writing end closed, a reader meets end of file after the last byte. Left open, a case
  // without a line feed would wait for ever.
  close(ends[1]);
  return ends[0];
}

// Built from pointer and size, so a NUL inside the password would show in a comparison instead of
// cutting the text short.
std::string Text(const Password& password) {
  return std::string(password.Bytes(), password.Size());
}

TEST(PasswordFromDescriptor, ReadsOneLineAPasswordAndNoBytePastIt) {
  const int fd = PipeOf("old password 1\nnew password 22\r\nrest");
  ASSERT_GE(fd, 0);
  // The flag marks a new password. From a descriptor it still takes a single line, while at a
  // terminal it is asked for twice.
  const PasswordAsk asks[] = {{"Password for rita: ", false}, {"New password: ", true}};
  Password passwords[2];
  std::string why;
  ASSERT_EQ(ReadPasswords({fd, false}, asks, 2, passwords, why), PASSWORD_READ) << why;
  EXPECT_EQ(Text(passwords[0]), "old password 1");
  EXPECT_EQ(Text(passwords[1]), "new password 22");  // the CR before the LF dropped
  char rest[8] = {};
  // These four bytes must still be in the pipe: a reader that fetched ahead in blocks would have
  // swallowed them, and whatever reads the descriptor next would lose its input.
  EXPECT_EQ(read(fd, rest, sizeof rest), 4);
  EXPECT_STREQ(rest, "rest");
  close(fd);
}

// Lengths leave out the line ending: "eleven byte" with CR and LF is still 11 bytes and too short.
// The 5000 bytes without a line feed are reported as too long, so the limit is met before the
// missing ending is.
TEST(PasswordFromDescriptor, AnythingButAWholeLineOfTwelveTo1024BytesIsOneLineAndAFailure) {
  struct Case {
    std::string bytes;
    const char* why;  // after "the password on descriptor N "
  } cases[] = {
      {"", "is missing or does not end in a line feed"},
      {"twelve bytes", "is missing or does not end in a line feed"},
      {"eleven byte\n", "is shorter than 12 bytes"},
      {"eleven byte\r\n", "is shorter than 12 bytes"},
      {"\n", "is shorter than 12 bytes"},
      {std::string(1025, 'p') + "\n", "is longer than 1024 bytes"},
      {std::string(1025, 'p') + "\r\n", "is longer than 1024 bytes"},
      {std::string(5000, 'p'), "is longer than 1024 bytes"},
      {"twelve\0bytes\n", "holds a NUL byte"},
  };
  // A string built from a plain literal stops at its first NUL, so this case is rebuilt with its
  // length: 6 + 1 + 6 bytes and the line feed make 14. The 13 before the line feed are enough to
  // pass the minimum, which leaves the NUL as the reason for refusal.
  cases[8].bytes = std::string("twelve\0bytes!\n", 14);
  for (const Case& c : cases) {
    const int fd = PipeOf(c.bytes);
    ASSERT_GE(fd, 0);
    Password password;
    std::string why;
    EXPECT_EQ(ReadPasswordLine(fd, password, why), PASSWORD_REFUSED) << c.bytes.size();
    EXPECT_EQ(why, "the password on descriptor " + std::to_string(fd) + " " + c.why);
    EXPECT_EQ(password.Size(), 0u);
    close(fd);
  }
  // Both accepted edges, 12 and 1024 bytes. The second puts 1025 bytes before the line feed, but
  // the CR is not counted.
  for (const std::string& good : {std::string(12, 'p') + "\n", std::string(1024, 'p') + "\r\n"}) {
    const int fd = PipeOf(good);
    Password password;
    std::string why;
    EXPECT_EQ(ReadPasswordLine(fd, password, why), PASSWORD_READ) << why;
    close(fd);
  }
  Password password;
  std::string why;
  EXPECT_EQ(ReadPasswordLine(-1, password, why), PASSWORD_REFUSED);
  EXPECT_EQ(why, "the password on descriptor -1 cannot be read: Bad file descriptor");
}

TEST(PasswordFromDescriptor, AFailureWipesThePasswordsAlreadyRead) {
  // The first line is good and the second, 5 bytes, is too short, so the refusal comes when one
  // password is already stored.
  const int fd = PipeOf("first password\nshort\n");
  const PasswordAsk asks[] = {{"Password: ", false}, {"New password: ", true}};
  Password passwords[2];
  std::string why;
  EXPECT_EQ(ReadPasswords({fd, false}, asks, 2, passwords, why), PASSWORD_REFUSED);
  EXPECT_EQ(passwords[0].Size(), 0u);
  EXPECT_EQ(passwords[0].Bytes()[0], '\0');
  close(fd);
}

// A pseudo-terminal held by the test: what is typed goes in at the master, the program's side
// is the slave.
class PasswordAtTerminal : public ::testing::Test {
 protected:
  // Runs before each test, so every one gets a fresh terminal with default modes.
  void SetUp() override { ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0); }
  void TearDown() override {
    close(master_);
    close(slave_);
  }
  // Types `keys` once the terminal shows `prompts` prompts, reading all it shows into `shown`.
  std::thread Typist(std::string keys, int prompts) {
    // Runs on a thread of its own because the call under test blocks on the slave. The lambda owns
    // its copy of `keys` and uses it up. It also writes `shown_`, so a test must join the thread
    // before it reads that.
    return std::thread([this, keys, prompts]() mutable {
      std::size_t at = 0;
      for (int seen = 0; seen < prompts;) {
        char buffer[256];
        const ssize_t got = read(master_, buffer, sizeof buffer);
        if (got <= 0) return;
        shown_.append(buffer, static_cast<std::size_t>(got));
        // A prompt is known by its ": ", and `at` moves past each one found so that none is
        // counted twice: "Password for rita: " matches at 17 and the search goes on from 19. As
        // `shown_` accumulates, a prompt split over two reads is still found.
        for (std::size_t p; (p = shown_.find(": ", at)) != std::string::npos; at = p + 2) {
          ++seen;
          // One answer a prompt: the next line of `keys`.
          const std::size_t line = keys.find('\n');
          // The answer keeps its line feed; keys without one are sent whole.
          const std::string answer =
              keys.substr(0, line == std::string::npos ? keys.size() : line + 1);
          keys.erase(0, answer.size());
          if (write(master_, answer.data(), answer.size()) < 0) return;
        }
      }
    });
  }
  int master_ = -1;
  int slave_ = -1;
  std::string shown_;
};

TEST_F(PasswordAtTerminal, AsksWithoutEchoAndGivesTheModesBack) {
  const termios before = [this] {
    termios modes{};
    tcgetattr(slave_, &modes);
    return modes;
  }();
  std::thread typist = Typist("secret word 12\n", 1);
  Password password;
  std::string why;
  ASSERT_EQ(AskPassword(slave_, "Password for rita: ", password, why), PASSWORD_READ) << why;
  typist.join();
  EXPECT_EQ(Text(password), "secret word 12");
  EXPECT_EQ(shown_.find("secret"), std::string::npos) << shown_;
  EXPECT_NE(shown_.find("Password for rita: "), std::string::npos) << shown_;
  termios after{};
  tcgetattr(slave_, &after);
  // The local flags hold ECHO, ICANON and ISIG, so equality here means those were put back.
  EXPECT_EQ(after.c_lflag, before.c_lflag);
}

TEST_F(PasswordAtTerminal, ANewPasswordIsAskedTwiceAndMustBeTheSame) {
  const PasswordAsk asks[] = {{"Password for rita: ", false}, {"New password: ", true}};
  {
    // Two asks but three prompts: the old password once, the new one and its confirmation.
    std::thread typist = Typist("old password 1\nnew password 22\nnew password 22\n", 3);
    Password passwords[2];
    std::string why;
    ASSERT_EQ(ReadPasswords({slave_, true}, asks, 2, passwords, why), PASSWORD_READ) << why;
    typist.join();
    EXPECT_EQ(Text(passwords[1]), "new password 22");
    EXPECT_NE(shown_.find("Again, to confirm: "), std::string::npos) << shown_;
  }
  // Each typist searches from the start of `shown_`; prompts left from the first run would be
  // counted again and answered before the new ones appear.
  shown_.clear();
  std::thread typist = Typist("old password 1\nnew password 22\nnew password 23\n", 3);
  Password passwords[2];
  std::string why;
  EXPECT_EQ(ReadPasswords({slave_, true}, asks, 2, passwords, why), PASSWORD_REFUSED);
  typist.join();
  EXPECT_EQ(why, "the two new passwords differ");
  // A mismatch in the new password wipes the old one as well, though that was read without
  // trouble.
  EXPECT_EQ(passwords[0].Size(), 0u);
}

TEST_F(PasswordAtTerminal, TheEraseAndKillKeysEditTheLineAsTyped) {
  termios modes{};
  ASSERT_EQ(tcgetattr(slave_, &modes), 0);
  // The keys come from the terminal's own settings. Kill drops "wrong", erase drops the "X", and
  // "secret word 12" is left. The line ends in a CR, so Typist finds no line feed and sends
  // everything as one answer.
  const std::string keys = std::string("wrong") + static_cast<char>(modes.c_cc[VKILL]) +
                           "secret word 12X" + static_cast<char>(modes.c_cc[VERASE]) + "\r";
  std::thread typist = Typist(keys, 1);
  Password password;
  std::string why;
  ASSERT_EQ(AskPassword(slave_, "Password: ", password, why), PASSWORD_READ) << why;
  typist.join();
  EXPECT_EQ(Text(password), "secret word 12");
}

TEST_F(PasswordAtTerminal, TheInterruptKeyCancelsWithoutASignal) {
  // Byte 3 is Ctrl-C, the usual interrupt character. It gives PASSWORD_CANCELLED, which callers
  // can tell from PASSWORD_REFUSED.
  std::thread typist = Typist("\x03", 1);
  Password password;
  std::string why;
  EXPECT_EQ(AskPassword(slave_, "Password: ", password, why), PASSWORD_CANCELLED);
  typist.join();
  EXPECT_EQ(why, "no password given");
}

}  // namespace
