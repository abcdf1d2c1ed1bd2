// The sample bench opened in the test process, its drivers resident as the desk has them.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "driver/driver_gate.h"
#include "script/run_script.h"
#include "sim/drivers/resident_bench.h"
#include "vandesk/desk/desk_stop.h"
#include "vanfetch/tests/sample_bench.h"
#include "vanfetch/tests/test_bench.h"

class DeskBench : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    ASSERT_TRUE(LoadSampleBench(bench, why)) << why;
    Open();
  }
  void TearDown() override {
    sim::SimCloseBench();
    SetKeyTest(nullptr);
  }

  // The bench's drivers installed in this process and the default port read.
  void Open() {
    char error[256] = "";
    ASSERT_TRUE(sim::SimOpenBench(bench.bench().c_str(), error, sizeof error)) << error;
    ASSERT_NE(NetReadDefaultPort(PortNumber, PortType), 0);
    InstallDeskKeyTest();
  }

  // strandsim on the bench, which must succeed.
  void Sim(const std::vector<std::string>& args) {
    const ProgramRun run = bench.Sim(args);
    ASSERT_EQ(run.exitCode, 0) << args[0] << ": " << run.err;
  }

  TestBench bench;
};
