/*
 * Runs the SDK's login with the game's shipped settings against the backend it starts for itself,
 * and checks what that leaves in the data folder. Each test picks a folder, builds a harness over
 * it and logs in through one shared helper. A second harness over the same folder plays the next
 * run of the game.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "rewardsdk/net/ZTEmbeddedBackend.h"
#include "tests/rewardsdk/net/SdkHarness.h"

// The settings shipped with the game say "embedded": the SDK runs the backend itself.
namespace {

engine::AppConfig AppIn(const std::filesystem::path& dataDir) {
  engine::AppConfig config;
  config.assetDir = MOSAIC_ASSET_DIR;
  config.dataDir = dataDir;
  return config;
}

std::optional<UserInfo> LoginWithShippedSettings(sdktest::SdkHarness& sdk) {
  // ZTConfig is shared by the whole process, so it is reset before the clients exist; otherwise a
  // second run could find the first run's key in memory and prove nothing about the file.
  ZTConfig::Reset();
  sdk.CreateClients();
  std::optional<UserInfo> user;
  bool done = false;
  sdk.vorn->Login([&](bool ok, const std::optional<UserInfo>& u) {
    EXPECT_TRUE(ok);
    user = u;
    done = true;
  });
  EXPECT_TRUE(sdk.RunUntil([&] { return done; }));
  return user;
}

TEST(EmbeddedBackendTest, AFreshDataFolderGetsRandomKeysThatTheNextRunReuses) {
  nettest::TempFolder folder;
  std::string firstUid;
  std::string firstKey;
  {
    // The inner scope ends the first run completely before the second begins.
    sdktest::SdkHarness sdk(AppIn(folder.path()));
    const auto user = LoginWithShippedSettings(sdk);
    ASSERT_TRUE(user);
    firstUid = user->uid;
    firstKey = ZTConfig::Instance()->PPPPP;
    EXPECT_EQ(firstKey.size(), 16u);
    EXPECT_EQ(ZTConfig::Instance()->vornUrl, "embedded");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that leaves the port open.
    EXPECT_EQ(sdk.vorn->GetUrl().rfind("http://127.0.0.1:", 0), 0u);

    bool strategyOk = false;
    sdk.strategy->FetchStrategy("insstrategy", std::nullopt, [&](bool ok, const auto&) { strategyOk = ok; });
    ASSERT_TRUE(sdk.RunUntil([&] { return strategyOk; }));
  }
  const std::filesystem::path keys = folder.path() / ZTEmbeddedBackend::kKeysFile;
  struct stat info {};
  ASSERT_EQ(::stat(keys.c_str(), &info), 0);
  // The mask drops the file type bits; 0600 lets the owner read and write and gives nobody else
  // access.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_TRUE(std::filesystem::exists(folder.path() / ZTEmbeddedBackend::kDatabaseFile));

  sdktest::SdkHarness again(AppIn(folder.path()));
  const auto user = LoginWithShippedSettings(again);
  ASSERT_TRUE(user);
  EXPECT_EQ(user->uid, firstUid) << "same visitor, same database";
  EXPECT_EQ(ZTConfig::Instance()->PPPPP, firstKey);
}

TEST(EmbeddedBackendTest, WithoutADataFolderEverythingStaysInMemory) {
  sdktest::SdkHarness sdk(AppIn(std::filesystem::path()));
  EXPECT_TRUE(LoginWithShippedSettings(sdk).has_value());
  EXPECT_FALSE(ZTConfig::Instance()->appToken.empty());
}

TEST(EmbeddedBackendTest, AFileThatIsNotAKeysFileIsLeftAlone) {
  nettest::TempFolder folder;
  const std::filesystem::path keys = folder.path() / ZTEmbeddedBackend::kKeysFile;
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // SDK looks.
  std::ofstream(keys) << "my notes";
  sdktest::SdkHarness sdk(AppIn(folder.path()));
  sdktest::LogRecorder log;
  EXPECT_TRUE(LoginWithShippedSettings(sdk).has_value());
  EXPECT_TRUE(log.Contains("is not a keys file"));
  std::ifstream in(keys);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "my notes");
}

}  // namespace
