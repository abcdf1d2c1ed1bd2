// Record digests and file digests through OpenSSL's EVP interface.
#include "vandesk/archive/record_digest.h"

#include <openssl/evp.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#include "vandesk/archive/record_columns.h"
#include "vandesk/base/hex_text.h"

namespace {

using DigestContext = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

// The length test ties the digest to its text: SHA-256 gives 32 bytes, which take 64 hexadecimal
// digits and a NUL, 65 in all. Any other length is refused before WriteHex writes into the array.
bool Finish(EVP_MD_CTX* context, char (&digest)[DIGEST_TEXT_SIZE]) {
  unsigned char bytes[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(context, bytes, &length) != 1 || length * 2 + 1 != DIGEST_TEXT_SIZE) {
    return false;
  }
  WriteHex(bytes, length, digest);
  return true;
}

}  // namespace

std::string CanonicalRecordText(const MissionRecord& record) {
  std::string text;
  text.reserve(1024);
  char value[RECORD_NAME_SIZE + 8];
  // Stops one short of the end: the last column is the record's own digest, which cannot be part
  // of the text it is made from.
  for (int i = 0; i < RECORD_COLUMN_COUNT - 1; ++i) {
    FormatColumn(record, RECORD_COLUMNS[i], value, sizeof value);
    text += RECORD_COLUMNS[i].name;
    text += '=';
    text += value;
    text += '\n';
  }
  return text;
}

bool RecordDigest(const MissionRecord& record, char (&digest)[DIGEST_TEXT_SIZE]) {
  return Sha256Text(CanonicalRecordText(record), digest);
}

bool ChainRecord(MissionRecord& record, int64_t id, const char* previousDigest) {
  // The id, the link and the excursion mark are all columns of the canonical text, so they must be
  // set before the digest is worked out.
  record.id = id;
  std::snprintf(record.previousDigest, sizeof record.previousDigest, "%s", previousDigest);
  // One figure above 0 is enough: no alarm period but 5 minutes above the threshold still gives 1.
  record.excursion = record.lowAlarms > 0 || record.highAlarms > 0 || record.minutesBelow > 0 ||
                             record.minutesAbove > 0
                         ? 1
                         : 0;
  return RecordDigest(record, record.recordDigest);
}

bool Sha256Text(std::string_view bytes, char (&digest)[DIGEST_TEXT_SIZE]) {
  return Sha256Hex(bytes, digest);
}

bool Sha256OfFile(int fd, char (&digest)[DIGEST_TEXT_SIZE]) {
  DigestContext context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  if (context == nullptr || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) {
    // The library does not report through errno, so a value is set for the caller to read.
    errno = ENOMEM;
    return false;
  }
  unsigned char buffer[64 * 1024];
  off_t offset = 0;
  for (;;) {
    // Reading at an offset of its own starts at byte 0 wherever the descriptor stands, and leaves
    // its position alone. A short read only moves the offset by what came.
    const ssize_t got = pread(fd, buffer, sizeof buffer, offset);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    if (EVP_DigestUpdate(context.get(), buffer, static_cast<std::size_t>(got)) != 1) return false;
    offset += got;
  }
  return Finish(context.get(), digest);
}
