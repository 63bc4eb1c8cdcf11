#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/prefs/Prefs.h"

namespace {

namespace fs = std::filesystem;

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("mosaic-prefs-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(PrefsTest, ValuesSurviveReopeningWithTheirTypesAndDefaults) {
  {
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

TEST_F(PrefsTest, AKilledWriterLosesNothingItHadWritten) {
  int ack[2];
  ASSERT_EQ(::pipe(ack), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ack[0]);
    auto store = engine::PrefsStore::Open(dir / "prefs.db");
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
    ASSERT_EQ(::read(ack[0], &value, sizeof value), static_cast<ssize_t>(sizeof value));
    lastAcknowledged = value;
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ::close(ack[0]);

  auto store = engine::PrefsStore::Open(dir / "prefs.db");
  int coins = store->GetInt("Coin_Amount", 0);
  EXPECT_GE(coins, lastAcknowledged);
  std::string last = store->GetString("last", "");
  EXPECT_TRUE(last == std::to_string(coins) || last == std::to_string(coins - 1)) << last << " vs " << coins;
}

TEST_F(PrefsTest, CorruptFileIsMovedAsideAndAFreshStoreStarts) {
  {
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
  fs::path blocked = dir / "file-not-folder";
  std::ofstream(blocked) << "x";
  auto store = engine::PrefsStore::Open(blocked / "prefs.db");
  EXPECT_FALSE(store->IsPersistent());
  store->SetInt("Level", 3);
  EXPECT_EQ(store->GetInt("Level", 1), 3);
}

}  // namespace
