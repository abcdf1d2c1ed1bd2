// Resident loaders: run once each, in the order registered.
#include "platform/resident.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string order;

void LoadFirst() {
  order += "1";
}
void LoadSecond() {
  order += "2";
}

TEST(Resident, LoadersRunOnceInOrder) {
  RegisterResidentLoader(LoadFirst);
  RegisterResidentLoader(LoadSecond);
  LoadResidentPrograms();
  LoadResidentPrograms();
  EXPECT_EQ(order, "12");
}

}  // namespace
