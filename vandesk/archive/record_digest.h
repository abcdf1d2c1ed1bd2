// The chain of records: each record's digest is the SHA-256 of its canonical text, which holds
// its id, every field and the digest of the record before it, so a record changed, removed or
// moved no longer matches the record after it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "vandesk/archive/mission_record.h"

// "name=value\n" for every column but the record's own digest, in the columns' order.
std::string CanonicalRecordText(const MissionRecord& record);

// The digest of the record as it stands (its previousDigest included), into `digest`.
bool RecordDigest(const MissionRecord& record, char (&digest)[DIGEST_TEXT_SIZE]);

// Gives the record its place in the chain: its id, the digest before it, its excursion mark
// (any alarm period, or time beyond a threshold) and then its own digest.
bool ChainRecord(MissionRecord& record, int64_t id, const char* previousDigest);

// The SHA-256 of bytes, in lower-case hexadecimal; false when the library cannot give it.
bool Sha256Text(std::string_view bytes, char (&digest)[DIGEST_TEXT_SIZE]);

// The SHA-256 of an open file's bytes from its start; false with errno on a read fault.
bool Sha256OfFile(int fd, char (&digest)[DIGEST_TEXT_SIZE]);
