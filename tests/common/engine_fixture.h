#pragma once
// The set-up of engine tests that run effects: a headless host installed for the test, whose
// pump numbered StopAtPump raises the stop flag (0: never), and a log of the generator's draws.
#include <gtest/gtest.h>

#include <vector>

#include "engine/headless_host.h"
#include "platform/graphics/random.h"

struct StoppingHost : HeadlessHost {
  int StopAtPump = 0;
  void ProcessMessages() override {
    HeadlessHost::ProcessMessages();
    if (Pumps == StopAtPump) AbortRender = true;
  }
};

class EngineTest : public ::testing::Test {
 protected:
  StoppingHost host;
  // The range of every draw since the test began logging them (-1 for a real).
  static std::vector<int>& Draws() {
    static std::vector<int> draws;
    return draws;
  }
  static void LogDraws() {
    Draws().clear();
    RandomLogger = [](int range) { Draws().push_back(range); };
  }
  static void StopLogging() { RandomLogger = nullptr; }

  void SetUp() override {
    SetHost(&host);
    StopLogging();
    Draws().clear();
  }
  void TearDown() override {
    StopLogging();
    SetHost(nullptr);
  }
};
