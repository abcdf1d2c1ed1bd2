// The archive's people side for `vandesk serve`'s review desk: accounts, a mission's verdict,
// references, signatures and trail as the one chain holds them, the whole trail, signing under
// the review's lock, and the certificate through vanchart's pages. It lives with the commands
// because it shares their signing and certificate steps; the web view sees only ReviewSource.
// Its archive handle is read-write, and writes nothing but a signature, a session's audit rows
// and a sign-in's outcome.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "vandesk/archive/archive.h"
#include "vandesk/archive/archive_chain.h"
#include "vandesk/command/archive_location.h"
#include "vandesk/web/review_source.h"

class ArchiveReview : public ReviewSource {
 public:
  // Opens the archive at `location` when its chain says it has accounts: true with `review`
  // set, or left null for an archive without them (looked at read-only, and left as it is);
  // false with one line in `error`.
  static bool OpenIfAccounts(const ArchiveLocation& location,
                             std::unique_ptr<ArchiveReview>& review, std::string& error);
  ~ArchiveReview() override;
  ArchiveReview(const ArchiveReview&) = delete;
  ArchiveReview& operator=(const ArchiveReview&) = delete;

  ReviewAnswer HasAccounts(bool& has, std::string& error) override;
  ReviewAnswer FindAccount(const std::string& name, Account& account, std::string& passwordHash,
                           std::string& error) override;
  ReviewAnswer RecordSignIn(const std::string& name, bool good, const Account& after,
                            std::string& error) override;
  ReviewAnswer RecordSession(const std::string& account, const std::string& event,
                             std::string& error) override;
  ReviewAnswer Queue(int32_t limit, std::vector<QueueRow>& rows, std::string& error) override;
  ReviewAnswer Review(int64_t id, ReviewDetail& detail, std::string& error) override;
  ReviewAnswer Sign(const SignRequest& request, std::string& error) override;
  ReviewAnswer Audit(const AuditFilter& filter, std::vector<TrailRow>& rows, bool& more,
                     std::string& error) override;
  ReviewAnswer Certificate(int64_t id, std::string& pdf, std::string& error) override;

 private:
  ArchiveReview() = default;

  ReviewAnswer Appended(ChainRow* rows, int32_t count, std::string& error);

  ArchiveLocation location_{};
  Archive archive_{};
  std::mutex lock_;  // the archive serves one call at a time
};
