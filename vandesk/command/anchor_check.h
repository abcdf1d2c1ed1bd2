// What verify says of the anchors: every kept token checked against a trust anchor from outside
// the archive (its signature and chain, the digest it covers against the chain's at its
// position), the tokens' sequence, the rows past the cadence under no token, and a head kept
// apart. Plain findings out, one line each; the chain's own check is the archive's.
#pragma once

#include <string>
#include <vector>

#include "vandesk/anchor/kept_head.h"
#include "vandesk/archive/anchor_token.h"
#include "vandesk/archive/archive_anchors.h"

struct AnchorFinding {
  bool problem = true;  // false: a line that only informs
  std::string text;
};

// The digest the row at `position` has now when it follows `previous`; false when it cannot be
// had. RowDigestAfter of the archive, or a test's own.
using RowDigestFunction = bool (*)(void* context, int64_t position, const std::string& previous,
                                   std::string& digest);

struct AnchorCheckInput {
  const std::vector<ChainPoint>& points;  // the chain now, oldest first
  const std::vector<AnchorToken>& tokens;
  const std::string& caFile;
  RowDigestFunction rowDigest;
  void* rowDigestContext;
};

// The tokens checked against the CA file: each must verify to it and cover exactly the chain's
// digest at its position; a rewrite after an anchor names each row that changed since; a gap in
// the sequence and rows past the cadence under no token are named too.
std::vector<AnchorFinding> CheckAnchorTokens(const AnchorCheckInput& input);

// A head kept apart: the chain must still reach its position with the same digest and time.
std::vector<AnchorFinding> CheckHeadKeptApart(const std::vector<ChainPoint>& points,
                                              const KeptHead& head);

// What a check of an archive's anchors is asked to do: the tokens against a trust anchor's file
// (`checkTokens`), a head kept apart (`checkHead`).
struct AnchorCheckRequest {
  bool checkTokens = false;
  std::string caFile;
  bool checkHead = false;
  KeptHead head;
};

// Reads the archive's chain and tokens, prints every finding and what was checked, one line
// each, on standard output; the count of problems among them, or -1 with `why` when the archive
// could not be read. verify and restore-check both say it so.
int64_t PrintAnchorFindings(Archive& archive, const AnchorCheckRequest& request, std::string& why);
