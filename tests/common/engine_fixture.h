#pragma once
// The set-up of engine tests that run effects: a headless host installed for the test, whose
// pump numbered StopAtPump raises the stop flag and whose pump numbered FailAtPump fails as
// memory running out (0: never), and a log of the generator's draws.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "common/draw_log.h"
#include "common/test_pictures.h"
#include "engine/headless_host.h"
#include "engine/store/repository.h"
#include "platform/graphics/memory.h"
#include "platform/graphics/random.h"

// "Soften edges" and the paper texture ticked, at the strength of list item `strength`, over a
// random paper: what the effect methods' finishing step reads in the method tests.
inline void FinishOnRandomPaper(HeadlessHost& host, std::mt19937& gen, int strength) {
  host.Soften = true;
  host.Texture = true;
  host.TextureStrengthItem = strength;
  host.Repository().Image4 = RandomPicture(gen, 256, 256);
}

struct StoppingHost : HeadlessHost {
  int StopAtPump = 0, FailAtPump = 0;
  void ProcessMessages() override {
    HeadlessHost::ProcessMessages();
    if (Pumps == StopAtPump) AbortRender = true;
    if (Pumps == FailAtPump) throw EOutOfMemory();
  }
};

class EngineTest : public ::testing::Test {
 protected:
  StoppingHost host;
  // The range of every draw since the test began logging them (-1 for a real).
  static std::vector<int>& Draws() { return g_draws; }
  static void LogDraws() {
    Draws().clear();
    RandomLogger = LogDraw;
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
