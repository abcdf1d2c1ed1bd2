// The head line's three fields in a fixed order after a fixed word; each is read strictly and
// the whole line must be what formatting the result gives again.
#include "vandesk/anchor/kept_head.h"

#include <cstdio>
#include <ctime>

namespace {

// Writes and reads one line of text holding a position, a time and a digest. Parsing moves a view
// along the line: each Take function checks the front of `rest` and cuts off what it accepted only
// on success, so the next one starts right behind it. The field names carry their leading space,
// which leaves no room for other spacing.
constexpr std::string_view HEAD_WORD = "vandesk-head";
constexpr std::string_view POSITION_FIELD = " position=";
constexpr std::string_view TIME_FIELD = " time=";
constexpr std::string_view DIGEST_FIELD = " sha256=";
constexpr std::size_t DIGEST_LENGTH = 64;
constexpr std::size_t TIME_LENGTH = 20;      // 2027-01-05T10:00:00Z
// The last second whose year has four digits, so an accepted time fits TIME_LENGTH.
constexpr int64_t LAST_TIME = 253402300799;  // 9999-12-31T23:59:59Z

std::string TimeText(int64_t seconds) {
  const auto value = static_cast<time_t>(seconds);
  std::tm fields{};
  gmtime_r(&value, &fields);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &fields);
  return text;
}

// Takes `word` off the front of `rest`; false when it is not there.
bool Take(std::string_view& rest, std::string_view word) {
  // substr shortens to what is left, so a `rest` shorter than `word` compares unequal.
  if (rest.substr(0, word.size()) != word) return false;
  rest.remove_prefix(word.size());
  return true;
}

// A position: decimal digits, no leading zero, from 1, within int64_t.
bool TakePosition(std::string_view& rest, int64_t& position) {
  std::size_t length = 0;
  while (length < rest.size() && rest[length] >= '0' && rest[length] <= '9')
    ++length;
  // Eighteen digits stay below 10^18, inside int64_t, so the loop needs no overflow check. "42"
  // passes; "0" and "042" do not.
  if (length == 0 || length > 18 || rest[0] == '0') return false;
  position = 0;
  for (std::size_t i = 0; i < length; ++i)
    position = position * 10 + (rest[i] - '0');
  rest.remove_prefix(length);
  return true;
}

// A time in the form TimeText writes; a date that does not exist fails the round trip.
bool TakeTime(std::string_view& rest, int64_t& seconds) {
  if (rest.size() < TIME_LENGTH) return false;
  const std::string text(rest.substr(0, TIME_LENGTH));
  constexpr std::string_view SHAPE = "dddd-dd-ddTdd:dd:ddZ";
  for (std::size_t i = 0; i < TIME_LENGTH; ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    // Once the shape holds, the stoi calls below see digits only and cannot throw.
    if (SHAPE[i] == 'd' ? !digit : text[i] != SHAPE[i]) return false;
  }
  std::tm fields{};
  // tm_year counts from 1900 and tm_mon from 0, so 2027-01 becomes 127 and 0.
  fields.tm_year = std::stoi(text.substr(0, 4)) - 1900;
  fields.tm_mon = std::stoi(text.substr(5, 2)) - 1;
  fields.tm_mday = std::stoi(text.substr(8, 2));
  fields.tm_hour = std::stoi(text.substr(11, 2));
  fields.tm_min = std::stoi(text.substr(14, 2));
  fields.tm_sec = std::stoi(text.substr(17, 2));
  seconds = static_cast<int64_t>(timegm(&fields));
  // timegm carries excess fields over: 2027-02-30 becomes 2027-03-02, whose text differs from the
  // input, so it is refused. Times before 1970 come out negative and are refused too.
  if (seconds < 0 || seconds > LAST_TIME || TimeText(seconds) != text) return false;
  rest.remove_prefix(TIME_LENGTH);
  return true;
}

bool TakeDigest(std::string_view& rest, std::string& digest) {
  if (rest.size() < DIGEST_LENGTH) return false;
  for (std::size_t i = 0; i < DIGEST_LENGTH; ++i) {
    const char c = rest[i];
    // Upper-case digits are refused so that a digest has one spelling.
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  digest = std::string(rest.substr(0, DIGEST_LENGTH));
  rest.remove_prefix(DIGEST_LENGTH);
  return true;
}

AnchorResult BadHead(std::string& why, const char* what) {
  why = std::string("not a head line of vandesk (") + what + "): expected \"" +
        std::string(HEAD_WORD) + " position=N time=YYYY-MM-DDTHH:MM:SSZ sha256=DIGEST\"";
  return ANCHOR_BAD_HEAD;
}

}  // namespace

// Nothing is checked here: position 0 or a short digest is written as given, though ParseKeptHead
// would refuse the line.
std::string FormatKeptHead(const KeptHead& head) {
  return std::string(HEAD_WORD) + std::string(POSITION_FIELD) + std::to_string(head.position) +
         std::string(TIME_FIELD) + TimeText(head.time) + std::string(DIGEST_FIELD) + head.digest;
}

AnchorResult ParseKeptHead(std::string_view line, KeptHead& head, std::string& why) {
  // Cleared first, and filled from `read` only at the end, so a refused line leaves defaults and
  // no half-read fields.
  head = KeptHead{};
  KeptHead read;
  std::string_view rest = line;
  if (!Take(rest, HEAD_WORD)) return BadHead(why, "it does not begin with vandesk-head");
  if (!Take(rest, POSITION_FIELD) || !TakePosition(rest, read.position)) {
    return BadHead(why, "no valid position");
  }
  if (!Take(rest, TIME_FIELD) || !TakeTime(rest, read.time)) return BadHead(why, "no valid time");
  if (!Take(rest, DIGEST_FIELD) || !TakeDigest(rest, read.digest)) {
    return BadHead(why, "no valid SHA-256 digest");
  }
  // A trailing line feed counts as more, so the line must come without it.
  if (!rest.empty()) return BadHead(why, "more after the digest");
  head = std::move(read);
  return ANCHOR_OK;
}
