// The archive's people side held in memory, for the review desk's tests: accounts with their
// Argon2id hashes, missions with their verdict, references and signatures, and one trail. It
// asks people/'s table before it signs, as the archive does, and counts its writes so that a
// test sees that a GET wrote nothing.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "vandesk/web/review_source.h"
#include "vandesk/web/web_source.h"

class MemoryReview : public ReviewSource {
 public:
  // An account with `password` (hashed here, at the cost a real one takes).
  bool AddAccount(const std::string& name, const std::string& fullName, uint8_t roles,
                  const std::string& password);
  // A mission awaiting review, with its verdict; references and a trail row of its download.
  void AddMission(const MissionRow& row, const std::string& verdict,
                  const std::vector<ShownReference>& references = {});

  // What the archive holds now, for the tests to look at.
  Account AccountNamed(const std::string& name) const;
  std::vector<TrailRow> Trail() const;
  std::vector<ShownSignature> SignaturesOf(int64_t id) const;
  int32_t Writes() const;
  // The seconds since 1970 UTC the archive's clock shows: its rows' times, and the desk's clock
  // for the accounts' locks in the tests.
  std::atomic<int64_t> now{1767225600};  // 2026-01-01 00:00 UTC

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
  struct Kept {
    Account account;
    std::string hash;
  };
  struct Mission {
    MissionRow row;
    std::string verdict;
    std::vector<ShownReference> references;
    std::vector<ShownSignature> signatures;
  };

  void AddRow(const std::string& account, const std::string& event, int64_t record,
              const std::string& newValue, const std::string& reason);
  ReviewDetail DetailOf(const Mission& mission) const;

  mutable std::mutex lock_;
  std::map<std::string, Kept> accounts_;
  std::map<int64_t, Mission> missions_;
  std::vector<TrailRow> trail_;
  int32_t writes_ = 0;
};
