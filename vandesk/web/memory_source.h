// An archive held in memory: the web view's tests and benchmark fill one with whatever missions
// and files they need, and every call answers from it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "vandesk/web/web_source.h"

// One mission with its files' bytes and its chart, as a test plants it.
struct MemoryMission {
  MissionDetail detail;
  std::map<ServedFile, std::string> fileBytes;  // by kind; a file without bytes reads as missing
  std::string chartSvg;
};

class MemorySource : public WebSource {
 public:
  explicit MemorySource(std::string name) : name_(std::move(name)) {}

  // Adds a mission; ids must grow with each call, as an archive's do.
  void Add(MemoryMission mission);
  // A call that fails from now on, as an archive that cannot be read.
  void FailEveryCall(std::string error) { failure_ = std::move(error); }

  std::string Name() const override { return name_; }
  SourceResult ListMissions(const MissionFilter& filter, std::vector<MissionRow>& rows, bool& more,
                            std::string& error) override;
  SourceResult ShowMission(std::int64_t id, MissionDetail& detail, std::string& error) override;
  SourceResult ReadFile(std::int64_t id, ServedFile kind, ArchivedFile& file, std::string& bytes,
                        std::string& error) override;
  SourceResult DrawChart(std::int64_t id, std::string& svg, std::string& error) override;
  SourceResult LoggerHistory(const std::string& serial, std::vector<MissionRow>& rows,
                             std::string& error) override;

 private:
  const MemoryMission* Find(std::int64_t id) const;
  bool Failing(std::string& error) const;

  std::string name_;
  std::string failure_;
  std::vector<MemoryMission> missions_;  // oldest id first
};

// True when `row` passes the filter's serial, dates and excursions (not its paging).
bool MissionMatches(const MissionRow& row, const MissionFilter& filter);
