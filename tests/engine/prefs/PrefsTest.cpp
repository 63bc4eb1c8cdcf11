/*
 * Tests the preference store through what a second opening of the same file reads back, after a
 * normal close, a kill, a batch or a damaged file. Each test works in its own fresh folder. The
 * two kill tests fork a child that writes and dies, while the parent inspects the file afterwards;
 * one kills at an arbitrary moment, the other at each file change in turn through the crashpoints
 * layer.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsBatch.h"
#include "tests/engine/prefs/CrashPoints.h"
#include "tests/support/TestFolder.h"

namespace {

namespace fs = std::filesystem;

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = testsupport::FreshTestFolder("mosaic-prefs");
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(PrefsTest, ValuesSurviveReopeningWithTheirTypesAndDefaults) {
  {
    // This store is destroyed at the end of the block, so the values read below come from the file
    // and not from its memory.
    auto store = engine::PrefsStore::Open(dir / "prefs.db");
    ASSERT_TRUE(store->IsPersistent());
    EXPECT_EQ(store->GetInt("Level", 1), 1);
    EXPECT_FALSE(store->HasKey("Level")) << "reading a default writes nothing";
    store->SetInt("Level", 7);
    store->SetFloat("volume", 0.25f);
    store->SetString("use_skin", "Rocket");
    store->SetString("gone", "x");
    store->DeleteKey("gone");
  }
  auto store = engine::PrefsStore::Open(dir / "prefs.db");
  EXPECT_EQ(store->GetInt("Level", 1), 7);
  EXPECT_FLOAT_EQ(store->GetFloat("volume", 1.0f), 0.25f);
  EXPECT_EQ(store->GetString("use_skin", "Classic"), "Rocket");
  EXPECT_FALSE(store->HasKey("gone"));
  EXPECT_EQ(store->GetInt("use_skin", 3), 3) << "a key of another type reads as the default";
  store->DeleteAll();
  EXPECT_FALSE(store->HasKey("Level"));
  EXPECT_EQ(engine::PrefsStore::Open(dir / "other.db")->GetInt("Level", 1), 1);
}

// The child reports each number through a pipe once both of its writes have returned, so whatever
// the parent has received must be found in the file after the kill.
TEST_F(PrefsTest, AKilledWriterLosesNothingItHadWritten) {
  int ack[2];
  ASSERT_EQ(::pipe(ack), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ack[0]);
    auto store = engine::PrefsStore::Open(dir / "prefs.db");
    // The loop has no normal end: the child leaves by the kill or by _exit, and so never runs the
    // parent's checks or the fixture's TearDown.
    for (int i = 1;; ++i) {
      store->SetInt("Coin_Amount", i);
      store->SetString("last", std::to_string(i));
      if (::write(ack[1], &i, sizeof i) != sizeof i) ::_exit(1);
    }
  }
  ::close(ack[1]);
  int lastAcknowledged = 0;
  for (int received = 0; received < 300; ++received) {
    int value = 0;
    // The parent has closed its own write end, so if the child dies early this read returns 0 and
    // the test fails instead of waiting forever.
    ASSERT_EQ(::read(ack[0], &value, sizeof value), static_cast<ssize_t>(sizeof value));
    lastAcknowledged = value;
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ::close(ack[0]);

  auto store = engine::PrefsStore::Open(dir / "prefs.db");
  int coins = store->GetInt("Coin_Amount", 0);
  // The child keeps writing while the parent reads, so the stored number may be well past the 300
  // acknowledged.
  EXPECT_GE(coins, lastAcknowledged);
  std::string last = store->GetString("last", "");
  // The two keys are written one after the other, and the kill may fall between them: with 305
  // coins, both "305" and "304" are right.
  EXPECT_TRUE(last == std::to_string(coins) || last == std::to_string(coins - 1)) << last << " vs " << coins;
}

TEST_F(PrefsTest, ABatchIsReadAtOnceAndStoredWhenItsOutermostCommitRuns) {
  auto store = engine::PrefsStore::Open(dir / "prefs.db");
  store->SetInt("Level", 1);
  store->BeginBatch();
  store->SetInt("Level", 2);
  store->BeginBatch();
  store->SetString("use_skin", "Rocket");
  // Deletes a key that was stored before the batch and changed within it; the file must end up
  // without it, not with 1 or 2.
  store->DeleteKey("Level");
  store->SetInt("Coin_Amount", 20);
  store->CommitBatch();
  EXPECT_TRUE(store->InBatch()) << "the inner commit leaves the outer batch open";
  EXPECT_EQ(store->GetInt("Coin_Amount"), 20) << "reads see the batch's writes at once";
  // A second store on the same file sees what is really stored, while the first would answer from
  // its open batch.
  EXPECT_EQ(engine::PrefsStore::Open(dir / "prefs.db")->GetInt("Level"), 1) << "nothing stored before the commit";
  store->CommitBatch();
  EXPECT_FALSE(store->InBatch());
  auto reopened = engine::PrefsStore::Open(dir / "prefs.db");
  EXPECT_FALSE(reopened->HasKey("Level"));
  EXPECT_EQ(reopened->GetString("use_skin"), "Rocket");
  EXPECT_EQ(reopened->GetInt("Coin_Amount"), 20);
  store->CommitBatch();  // one too many: nothing happens
  EXPECT_FALSE(store->InBatch());

  auto memory = engine::PrefsStore::InMemory();
  memory->BeginBatch();
  memory->SetInt("Level", 4);
  memory->CommitBatch();
  EXPECT_EQ(memory->GetInt("Level"), 4) << "a store without a file batches too";
}

// The batch is killed before each write, truncation, sync and deletion of its files in turn: what a later
// start reads is the state before the batch or the state after it, never a part.
TEST_F(PrefsTest, AKilledBatchIsStoredWholeOrNotAtAll) {
  const fs::path file = dir / "prefs.db";
  // The store closes when this returns, so no open SQLite connection is carried across the next
  // fork, which SQLite forbids.
  auto writeStart = [&] {
    fs::remove_all(dir);
    fs::create_directories(dir);
    auto store = engine::PrefsStore::Open(file);
    store->SetInt("Level", 1);
    store->SetInt("Coin_Amount", 10);
  };
  writeStart();
  int before = 0;
  int after = 0;
  const int kills = crashpoints::ForEachCrashPoint(
      [&](int n) {
        auto store = engine::PrefsStore::Open(file);
        engine::Prefs::Use(store.get());
        // Armed after opening, so that the file changes made by opening the store are not counted
        // as crash points.
        crashpoints::Arm(n);
        // Declared after the store, so it is destroyed first and commits while the store is still
        // open. Closing the store follows with the countdown still running, which puts crash
        // points after the commit too.
        engine::PrefsBatch batch;  // on the store the game uses
        store->SetInt("Level", 2);
        store->SetInt("Coin_Amount", 20);
        store->SetString("use_skin", "Rocket");
      },
      [&](int n) {
        auto store = engine::PrefsStore::Open(file);
        const int level = store->GetInt("Level");
        const int coins = store->GetInt("Coin_Amount");
        const std::string skin = store->GetString("use_skin", "Classic");
        const bool whole = level == 2 && coins == 20 && skin == "Rocket";
        const bool untouched = level == 1 && coins == 10 && skin == "Classic";
        EXPECT_TRUE(whole || untouched) << "crash point " << n << ": level " << level << ", coins " << coins
                                        << ", skin " << skin;
        // Each flag adds 0 or 1. With 12 kills the check runs 13 times, the last time for the
        // child that finished.
        before += untouched;
        after += whole;
        // The store must let go of its files before writeStart deletes the folder under it.
        store.reset();
        writeStart();
      });
  RecordProperty("crash_points", kills);
  // 0 means the child changed no file once armed, and -1 that it failed by itself.
  ASSERT_GT(kills, 0) << "the batch must run in the child";
  EXPECT_GT(before, 0);
  // The run that finishes already counts as one, so at least one killed run must also have kept
  // the batch.
  EXPECT_GT(after, 1) << "kills after the commit keep the batch";
}

TEST_F(PrefsTest, CorruptFileIsMovedAsideAndAFreshStoreStarts) {
  {
    // These bytes lack the header a SQLite file starts with. The block closes the stream, so they
    // are on disk before the store opens.
    std::ofstream garbage(dir / "prefs.db", std::ios::binary);
    garbage << std::string(8192, '\x5a');
  }
  auto store = engine::PrefsStore::Open(dir / "prefs.db");
  ASSERT_TRUE(store->IsPersistent());
  store->SetInt("Level", 2);
  bool asideFound = false;
  for (const auto& entry : fs::directory_iterator(dir))
    asideFound |= entry.path().filename().string().starts_with("prefs.db.corrupt-");
  EXPECT_TRUE(asideFound);
  EXPECT_EQ(engine::PrefsStore::Open(dir / "prefs.db")->GetInt("Level", 1), 2);
}

TEST_F(PrefsTest, UnwritableFolderFallsBackToMemory) {
  // A path below a regular file cannot be created by any user, whereas a folder without write
  // permission would not stop root.
  fs::path blocked = dir / "file-not-folder";
  std::ofstream(blocked) << "x";
  auto store = engine::PrefsStore::Open(blocked / "prefs.db");
  EXPECT_FALSE(store->IsPersistent());
  store->SetInt("Level", 3);
  EXPECT_EQ(store->GetInt("Level", 1), 3);
}

}  // namespace
