// AskNumber against a scripted key source: key sequences and what they give, echo and all; the
// mission dialogue's answers; the threshold encoding against its whole-number form.
#include "vanstart/number_entry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/console.h"
#include "script/process_records.h"
#include "vanstart/mission_dialogue.h"

namespace {

constexpr int BS = KEY_BACKSPACE;
constexpr int ENTER = KEY_ENTER;
constexpr int ESC = KEY_ESCAPE;

// Kept at namespace scope because KeySource is a plain function pointer, so ScriptedKey cannot
// reach members of the fixture.
std::vector<int> keys;
std::size_t nextKey = 0;

// The planned keys, then Escape for ever, as the end of piped input reads.
int ScriptedKey() {
  // Escape after the last key makes AskNumber return 0. Without it, a script that is too short
  // would leave AskNumber waiting for more keys and hang the test.
  return nextKey < keys.size() ? keys[nextKey++] : KEY_ESCAPE;
}

class DialogueTest : public ::testing::Test {
 protected:
  void SetUp() override { SetKeySource(ScriptedKey); }
  // The key source is one variable for the whole process, so the console reader is put back for
  // tests that do not use this fixture.
  void TearDown() override { SetKeySource(nullptr); }

  // Replaces the whole script and rewinds it, so keys left unread by an earlier case do not reach
  // the next one.
  void Type(std::vector<int> typed) {
    keys = std::move(typed);
    nextKey = 0;
  }

  // Asks with prompt "P:" and keeps what was printed.
  int16_t Ask(int16_t maxChars, int32_t minimum, int32_t maximum) {
    testing::internal::CaptureStdout();
    const int16_t result = AskNumber("P:", maxChars, value, minimum, maximum);
    std::fflush(stdout);
    printed = testing::internal::GetCapturedStdout();
    return result;
  }

  int32_t value = -1;
  std::string printed;
};

// One AskNumber call. The newlines in `printed` tell how the entry ended: Enter echoes one and
// AskNumber adds two, so "5" with Enter ends in three, while an entry that fills up ends in two.
struct EntryCase {
  const char* what;
  std::vector<int> keys;
  int16_t maxChars;
  int32_t minimum, maximum;
  int32_t value;        // the answer taken
  std::string printed;  // everything printed, prompts included
};

TEST_F(DialogueTest, KeySequencesGiveTheirAnswers) {
  // An out-of-range answer uses up its keys and the next prompt reads on from there. In the -41
  // case '-', '4', '1' fill three characters, -41 is below -40, and '8', '5', Enter then answer
  // the second prompt with 85.
  const std::vector<EntryCase> cases = {
      {"one key fills a one-character entry", {'1'}, 1, 0, 1, 1, "P:1\n\n"},
      {"Enter alone gives 0", {ENTER}, 1, 0, 1, 0, "P:\n\n\n"},
      {"out of range asks again", {'2', '0'}, 1, 0, 1, 0, "P:2\n\nP:0\n\n"},
      {"minus alone fills one character", {'-'}, 1, 0, 1, 0, "P:-\n\n"},
      {"five digits end by themselves",
       {'6', '5', '5', '3', '5'},
       5,
       0,
       65535,
       65535,
       "P:65535\n\n"},
      {"65536 is asked again",
       {'6', '5', '5', '3', '6', ENTER},
       5,
       0,
       65535,
       0,
       "P:65536\n\nP:\n\n\n"},
      {"rate: Enter alone is out of range",
       {ENTER, '2', '5', '5'},
       3,
       1,
       255,
       255,
       "P:\n\n\nP:255\n\n"},
      {"-40 ends by itself", {'-', '4', '0'}, 3, -40, 85, -40, "P:-40\n\n"},
      {"-41 is asked again",
       {'-', '4', '1', '8', '5', ENTER},
       3,
       -40,
       85,
       85,
       "P:-41\n\nP:85\n\n\n"},
      {"backspace drops the last digit",
       {'1', '2', BS, '5', ENTER},
       3,
       -40,
       85,
       15,
       "P:12\b \b5\n\n\n"},
      {"backspace drops the minus", {'-', BS, '5', ENTER}, 3, -40, 85, 5, "P:-\b \b5\n\n\n"},
      {"backspace twice after a minus",
       {'-', '5', BS, BS, '7', ENTER},
       3,
       -40,
       85,
       7,
       "P:-5\b \b\b \b7\n\n\n"},
      {"backspace at the start echoes nothing", {BS, '7', ENTER}, 3, -40, 85, 7, "P:7\n\n\n"},
      {"a fresh entry after a negative one",
       {'-', '5', '0', '5', '0', ENTER},
       3,
       -40,
       85,
       50,
       "P:-50\n\nP:50\n\n\n"},
      {"a minus after a digit is ignored", {'1', '-', '2', ENTER}, 3, -40, 85, 12, "P:12\n\n\n"},
      {"letters, blanks and other keys are ignored",
       {'a', ' ', KEY_IGNORED, '+', '3', ENTER},
       3,
       -40,
       85,
       3,
       "P:3\n\n\n"},
  };
  for (const EntryCase& c : cases) {
    Type(c.keys);
    // No case expects -1, so an answer left over from the case before, or never stored, cannot
    // pass.
    value = -1;
    EXPECT_EQ(Ask(c.maxChars, c.minimum, c.maximum), 1) << c.what;
    EXPECT_EQ(value, c.value) << c.what;
    EXPECT_EQ(printed, c.printed) << c.what;
  }
}

TEST_F(DialogueTest, EscapeGivesUpAtAnyPoint) {
  // The third script fills the entry with 999, which is out of range, so its Escape arrives at the
  // repeated prompt.
  for (const std::vector<int>& typed : {std::vector<int>{ESC}, std::vector<int>{'1', '2', ESC},
                                        std::vector<int>{'9', '9', '9', ESC}}) {
    Type(typed);
    EXPECT_EQ(Ask(3, -40, 85), 0);
    // 11 is the length of the expected ending: two blanks, seven letters and two newlines.
    EXPECT_EQ(printed.substr(printed.size() - 11), "  Aborted\n\n");
  }
}

// The dialogue's answers in the mission record, in Celsius and in Fahrenheit.
TEST_F(DialogueTest, AnswersLandInTheMissionRecord) {
  TheMissionStatus = MissionStatus{};
  TheMissionStatus.rollOverEnabled = 1;
  // The first '0' agrees to erase and needs no Enter. Then come delay 300, rate 10, '1' for no
  // roll-over, which must clear the 1 set above, and 85 and -40 Celsius, stored as 80 + 2 * 85 =
  // 250 and 80 - 80 = 0.
  Type({'0', '3', '0', '0', ENTER, '1', '0', ENTER, '1', '8', '5', ENTER, '-', '4', '0'});
  testing::internal::CaptureStdout();
  EXPECT_EQ(AskMissionParameters(0), 1);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(TheMissionStatus.startDelay, 300);
  EXPECT_EQ(TheMissionStatus.sampleRate, 10);
  EXPECT_EQ(TheMissionStatus.rollOverEnabled, 0);
  EXPECT_EQ(TheMissionStatus.highThreshold, 250);
  EXPECT_EQ(TheMissionStatus.lowThreshold, 0);
  EXPECT_NE(out.find("\nEnter high temperature threshold in Celsius\nAnswer (-40 to 85):85"),
            std::string::npos);

  // The record is not reset, so roll-over has to change from 0 back to 1. "100" fills its three
  // characters without Enter, and the '0' after it is the low threshold.
  Type({'0', ENTER, '1', '0', ENTER, '0', '1', '0', '0', '0', ENTER});
  testing::internal::CaptureStdout();
  EXPECT_EQ(AskMissionParameters(1), 1);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(TheMissionStatus.startDelay, 0);
  EXPECT_EQ(TheMissionStatus.sampleRate, 10);
  EXPECT_EQ(TheMissionStatus.rollOverEnabled, 1);
  EXPECT_EQ(TheMissionStatus.highThreshold, 155);
  EXPECT_EQ(TheMissionStatus.lowThreshold, 44);
}

TEST_F(DialogueTest, EscapeAtALaterQuestionKeepsTheAnswersGiven) {
  TheMissionStatus = MissionStatus{};
  // The delay is stored as soon as it is answered. Escape at the sample rate leaves that field at
  // the 0 it was reset to.
  Type({'0', '5', ENTER, ESC});
  testing::internal::CaptureStdout();
  EXPECT_EQ(AskMissionParameters(0), 0);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(TheMissionStatus.startDelay, 5);
  EXPECT_EQ(TheMissionStatus.sampleRate, 0);
}

TEST_F(DialogueTest, DecliningToEraseEndsTheProcessWithZero) {
  // Set before EXPECT_EXIT, whose statement runs in a child process, so the exit does not end the
  // test run.
  Type({'1'});
  EXPECT_EXIT(AskMissionParameters(0), ::testing::ExitedWithCode(0),
              "");  // the message goes to standard output
}

TEST(ThresholdEncodingTest, EveryAnswerMatchesTheWholeNumberForm) {
  for (int32_t c = -40; c <= 85; ++c) {
    EXPECT_EQ(EncodeThreshold(c, 0), 80 + 2 * c) << c << " C";
  }
  for (int32_t f = -40; f <= 185; ++f) {
    // Half degrees from -40 are 80 + 2 * (f - 32) * 5 / 9. The floor matters below 32 F: 0 F gives
    // -35.6, rounded down to -36 and so 44, where cutting off the fraction would give 45.
    const int32_t whole = 80 + static_cast<int32_t>(std::floor(10.0 * (f - 32) / 9.0));
    EXPECT_EQ(EncodeThreshold(f, 1), whole) << f << " F";
  }
}

TEST(ThresholdEncodingTest, KnownAnswers) {
  EXPECT_EQ(EncodeThreshold(25, 0), 130);
  EXPECT_EQ(EncodeThreshold(100, 1), 155);
  EXPECT_EQ(EncodeThreshold(0, 1), 44);
  EXPECT_EQ(EncodeThreshold(77, 1), 130);
  EXPECT_EQ(EncodeThreshold(185, 1), 250);
  EXPECT_EQ(EncodeThreshold(-40, 1), 0);
}

}  // namespace
