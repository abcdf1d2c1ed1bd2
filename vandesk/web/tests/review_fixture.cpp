// The sample missions and their people side.
#include "vandesk/web/tests/review_fixture.h"

#include <vector>

#include "vandesk/web/tests/sample_archive.h"

bool FillReviewArchive(MemorySource& web, MemoryReview& review) {
  FillSampleArchive(web);
  std::vector<MissionRow> rows;
  bool more = false;
  std::string error;
  web.ListMissions(MissionFilter{}, rows, more, error);
  for (const MissionRow& row : rows) {
    const std::string periods =
        std::to_string(row.excursions) + (row.excursions == 1 ? " alarm period" : " alarm periods");
    const std::string verdict = row.excursion ? "excursions: " + periods : "within limits";
    review.AddMission(row, verdict, {{"shipment", HOSTILE_REFERENCE}});
  }
  return review.AddAccount(REVIEWER, HOSTILE_FULL_NAME, ROLE_REVIEWER, PASSWORD) &&
         review.AddAccount(APPROVER, "Alan Approver", ROLE_APPROVER, PASSWORD) &&
         review.AddAccount(BOTH, "Bea Both", ROLE_REVIEWER | ROLE_APPROVER, PASSWORD) &&
         review.AddAccount(ADMIN, "Root Admin", ROLE_ADMIN, PASSWORD);
}
