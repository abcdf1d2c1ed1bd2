// The returns desk's archive as the web view reads it: records through the archive's store,
// opened read-only, files by the names their records hold (never a name from a request), and
// each report read by vanchart's libraries for the statistics, the alarm periods and the chart.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "vandesk/archive/archive.h"
#include "vandesk/web/web_source.h"

class ArchiveSource : public WebSource {
 public:
  // Opens the archive in `folder`, or on the server a URI names, read-only; null with a
  // one-line reason in `error`. Its name is the folder, or the URI with its password masked.
  static std::unique_ptr<ArchiveSource> Open(const std::string& folder, std::string& error);
  ~ArchiveSource() override;
  ArchiveSource(const ArchiveSource&) = delete;
  ArchiveSource& operator=(const ArchiveSource&) = delete;

  std::string Name() const override { return name_; }
  SourceResult ListMissions(const MissionFilter& filter, std::vector<MissionRow>& rows, bool& more,
                            std::string& error) override;
  SourceResult ShowMission(std::int64_t id, MissionDetail& detail, std::string& error) override;
  SourceResult ReadFile(std::int64_t id, ServedFile kind, ArchivedFile& file, std::string& bytes,
                        std::string& error) override;
  SourceResult DrawChart(std::int64_t id, std::string& svg, std::string& error) override;
  SourceResult LoggerHistory(const std::string& serial, std::vector<MissionRow>& rows,
                             std::string& error) override;

  // The archive itself, for tests that check what it refuses.
  Archive& HeldArchive() { return archive_; }

 private:
  ArchiveSource() = default;

  // One record under the store's lock.
  SourceResult Record(std::int64_t id, MissionRecord& record, std::string& error);
  // The bytes of one of the record's files, from the archive's folder or, for a server
  // archive, from its database; false with the reason (the rest of a problem line).
  bool ReadRecordFile(const ArchiveFile& file, std::string& bytes, std::string& why);

  std::string name_;
  Archive archive_{};
  std::mutex storeLock_;  // the store's database handle serves one call at a time
  std::mutex drawLock_;   // and the drawing library one chart
};
