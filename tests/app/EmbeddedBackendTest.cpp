/*
 * Logs in through a backend that runs inside the app, then checks the keys, files and log lines
 * that result. Each test builds a harness on a data folder, or on none, and calls
 * LoginWithShippedSettings. ZTConfig is one instance shared by all tests, so the helper resets it
 * before creating the clients, and values from an earlier run cannot pass for new ones.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "app/EmbeddedBackend.h"
#include "tests/rewardsdk/net/SdkHarness.h"

// The settings shipped with the game say "embedded": the game runs the reference backend itself.
namespace {

using mosaic::EmbeddedBackend;

engine::AppConfig AppIn(const std::filesystem::path& dataDir) {
  engine::AppConfig config;
  config.assetDir = MOSAIC_ASSET_DIR;
  config.dataDir = dataDir;
  return config;
}

// Returns the visitor, or nothing after a failed login. `withBackend` is also the expected
// outcome: with false, a failed login is what passes.
std::optional<UserInfo> LoginWithShippedSettings(sdktest::SdkHarness& sdk, bool withBackend = true) {
  if (withBackend) sdk.app.AddSubsystem(std::make_unique<EmbeddedBackend>(sdk.app));
  ZTConfig::Reset();
  sdk.CreateClients();
  std::optional<UserInfo> user;
  bool done = false;
  sdk.vorn->Login([&](bool ok, const std::optional<UserInfo>& u) {
    EXPECT_EQ(ok, withBackend);
    user = u;
    done = true;
  });
  // The callback writes to locals by reference, so the helper runs the app until it has been
  // called.
  EXPECT_TRUE(sdk.RunUntil([&] { return done; }));
  return user;
}

TEST(EmbeddedBackendTest, AFreshDataFolderGetsRandomKeysThatTheNextRunReuses) {
  nettest::TempFolder folder;
  std::string firstUid;
  std::string firstKey;
  {
    // The inner scope destroys this harness before the second one starts, so the later login can
    // only reuse what was kept in the folder.
    sdktest::SdkHarness sdk(AppIn(folder.path()));
    const auto user = LoginWithShippedSettings(sdk);
    ASSERT_TRUE(user);
    firstUid = user->uid;
    firstKey = ZTConfig::Instance()->PPPPP;
    EXPECT_EQ(firstKey.size(), 16u);
    EXPECT_EQ(ZTConfig::Instance()->vornUrl, "embedded");
    // A match at position 0 means the URL starts with the loopback prefix; the port stays open.
    // The setting itself still reads "embedded".
    EXPECT_EQ(sdk.vorn->GetUrl().rfind("http://127.0.0.1:", 0), 0u);

    bool strategyOk = false;
    sdk.strategy->FetchStrategy("insstrategy", std::nullopt, [&](bool ok, const auto&) { strategyOk = ok; });
    ASSERT_TRUE(sdk.RunUntil([&] { return strategyOk; }));
  }
  const std::filesystem::path keys = folder.path() / EmbeddedBackend::kKeysFile;
  struct stat info {};
  ASSERT_EQ(::stat(keys.c_str(), &info), 0);
  // The mask drops the file type bits and leaves the permissions: read and write for the owner,
  // nothing for others.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_TRUE(std::filesystem::exists(folder.path() / EmbeddedBackend::kDatabaseFile));

  sdktest::SdkHarness again(AppIn(folder.path()));
  const auto user = LoginWithShippedSettings(again);
  ASSERT_TRUE(user);
  EXPECT_EQ(user->uid, firstUid) << "same visitor, same database";
  EXPECT_EQ(ZTConfig::Instance()->PPPPP, firstKey);
}

// Progress, device ids, payout addresses and push tokens: nobody but the player reads the data folder.
TEST(EmbeddedBackendTest, TheDataFolderAndEveryFileInItAreTheOwnersOnly) {
  struct Case {
    const char* name;
    bool olderVersion;  // its files were left readable by all
  };
  for (const Case& c : {Case{"a fresh data folder", false}, Case{"the folder of an older version", true}}) {
    SCOPED_TRACE(c.name);
    nettest::TempFolder folder;
    const std::filesystem::path data = folder.path() / "share" / "mosaic";
    // With 022, files are normally created as 0644 and folders as 0755, so the strict modes below
    // cannot come from the caller's umask.
    const mode_t umaskBefore = ::umask(022);
    if (c.olderVersion) {
      std::filesystem::create_directories(data);
      // These come out as 0666 without 022, which is 0644: readable by all until the app tightens
      // them.
      for (const char* name : {"prefs.db", "mosaic.log", "reward-backend.db"}) std::ofstream(data / name) << "";
    }
    {
      sdktest::SdkHarness sdk(AppIn(data));
      ASSERT_TRUE(LoginWithShippedSettings(sdk));
      // Uses the preferences and the log as well, so their files are among those checked.
      engine::Prefs::SetInt("Level", 2);
      engine::log::Info("a line for the log file");
    }
    ::umask(umaskBefore);
    auto mode = [](const std::filesystem::path& path) {
      struct stat info {};
      // A failed stat gives 0777, which equals neither 0600 nor 0700, so a missing path fails the
      // check.
      return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0777u;
    };
    // Only folders the app had to create are checked; in the other case the test made them itself.
    if (!c.olderVersion) {
      EXPECT_EQ(mode(folder.path() / "share"), 0700u);
      EXPECT_EQ(mode(data), 0700u);
    }
    int files = 0;
    // Goes through the whole folder, so a file beyond the four named below must be private too.
    for (const auto& entry : std::filesystem::directory_iterator(data)) {
      ++files;
      EXPECT_EQ(mode(entry.path()), 0600u) << entry.path().filename();
    }
    for (const char* name : {"prefs.db", "mosaic.log", "reward-backend.db", "reward-keys.json"})
      EXPECT_TRUE(std::filesystem::exists(data / name)) << name;
  }
}

// An empty path means no data folder; the login must still succeed and leave an app token in the
// config.
TEST(EmbeddedBackendTest, WithoutADataFolderEverythingStaysInMemory) {
  sdktest::SdkHarness sdk(AppIn(std::filesystem::path()));
  EXPECT_TRUE(LoginWithShippedSettings(sdk).has_value());
  EXPECT_FALSE(ZTConfig::Instance()->appToken.empty());
}

// The SDK knows no backend of its own: a program that adds no host gets failed requests and a clear line.
TEST(EmbeddedBackendTest, WithoutAHostEmbeddedURLsFailWithOneLine) {
  nettest::TempFolder folder;
  sdktest::SdkHarness sdk(AppIn(folder.path()));
  sdktest::LogRecorder log;
  EXPECT_FALSE(LoginWithShippedSettings(sdk, false).has_value());
  EXPECT_TRUE(log.Has("the base URL \"embedded\" needs a running app with a backend host"));
  EXPECT_TRUE(ZTConfig::Instance()->PPPPP.empty());
  EXPECT_FALSE(std::filesystem::exists(folder.path() / EmbeddedBackend::kKeysFile));
}

TEST(EmbeddedBackendTest, AFileThatIsNotAKeysFileIsLeftAlone) {
  nettest::TempFolder folder;
  const std::filesystem::path keys = folder.path() / EmbeddedBackend::kKeysFile;
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // harness starts.
  std::ofstream(keys) << "my notes";
  sdktest::SdkHarness sdk(AppIn(folder.path()));
  sdktest::LogRecorder log;
  // The unusable file does not stop the login; it is reported in the log, and its text must come
  // back unchanged.
  EXPECT_TRUE(LoginWithShippedSettings(sdk).has_value());
  EXPECT_TRUE(log.Has("is not a keys file"));
  std::ifstream in(keys);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "my notes");
}

}  // namespace
