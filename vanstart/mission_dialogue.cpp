// The mission dialogue and the threshold encoding.
#include "vanstart/mission_dialogue.h"

#include <cstdio>
#include <cstdlib>

#include "script/process_records.h"
#include "vanstart/number_entry.h"

namespace {

// The question of a threshold, in the unit the user chose.
struct ThresholdQuestion {
  const char* fahrenheitPrompt;
  const char* celsiusPrompt;
};

// The limits in these texts repeat those passed in AskThreshold and must change with them. Both
// units span the same range: -40 is equal in each, and (185 - 32) * 5 / 9 = 85.
constexpr ThresholdQuestion HIGH_THRESHOLD = {
    "\nEnter high temperature threshold in Fahrenheit\nAnswer (-40 to 185):",
    "\nEnter high temperature threshold in Celsius\nAnswer (-40 to 85):"};
constexpr ThresholdQuestion LOW_THRESHOLD = {
    "\nEnter low temperature threshold in Fahrenheit\nAnswer (-40 to 185):",
    "\nEnter low temperature threshold in Celsius\nAnswer (-40 to 85):"};

bool AskThreshold(const ThresholdQuestion& question, int16_t fahrenheit, uint8_t& threshold) {
  int32_t answer = 0;
  const bool answered = fahrenheit != 0
                            ? AskNumber(question.fahrenheitPrompt, 3, answer, -40, 185) != 0
                            : AskNumber(question.celsiusPrompt, 3, answer, -40, 85) != 0;
  // Without an answer the caller's threshold keeps its old value.
  if (answered) threshold = EncodeThreshold(answer, fahrenheit);
  return answered;
}

}  // namespace

// Counts half degrees Celsius above -40: 25 C gives 2 * 65 = 130, and the allowed range gives 0 to
// 250, which fits a byte.
uint8_t EncodeThreshold(int32_t answer, int16_t fahrenheit) {
  // The temperature is held in single precision, as the logger's temperatures are everywhere.
  const float celsius =
      fahrenheit != 0 ? static_cast<float>((static_cast<long double>(answer) - 32.0L) * 5.0L / 9.0L)
                      : static_cast<float>(answer);
  const long double raw = 2.0L * (static_cast<long double>(celsius) + 40.0L);
  // The fraction is cut off, not rounded: 100 F is about 37.78 C, so 155.56 becomes 155.
  return static_cast<uint8_t>(static_cast<int32_t>(raw));
}

// Returns 1 once every question is answered and 0 at the first that is not. Answers are stored as
// they come, so after a 0 the earlier ones are already in TheMissionStatus.
int16_t AskMissionParameters(int16_t fahrenheit) {
  MissionStatus& status = TheMissionStatus;
  int32_t answer = 0;
  if (AskNumber("Erase current mission\n  (0) yes\n  (1) no\nAnswer:", 1, answer, 0, 1) == 0) {
    return 0;
  }
  if (answer == 1) {
    std::printf("Current mission left undisturbed, end program\n");
    // Declining to erase ends the whole process with success; the caller does not get control
    // back.
    std::exit(0);
  }
  if (AskNumber("\nEnter start delay in minutes\nAnswer (0 to 65535):", 5, answer, 0, 65535) == 0) {
    return 0;
  }
  status.startDelay = static_cast<uint16_t>(answer);
  if (AskNumber("\nEnter sample rate in minutes\nAnswer (1 to 255):", 3, answer, 1, 255) == 0) {
    return 0;
  }
  status.sampleRate = static_cast<uint8_t>(answer);
  if (AskNumber("Enable roll-over\n  (0) yes\n  (1) no\nAnswer:", 1, answer, 0, 1) == 0) return 0;
  // The menu has 0 for yes, so the answer is inverted: 0 stores 1.
  status.rollOverEnabled = answer == 0 ? 1 : 0;
  if (!AskThreshold(HIGH_THRESHOLD, fahrenheit, status.highThreshold)) return 0;
  if (!AskThreshold(LOW_THRESHOLD, fahrenheit, status.lowThreshold)) return 0;
  return 1;
}
