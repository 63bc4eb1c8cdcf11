/*
 * Checks audio playback through a real App and SDL_mixer, reading the mixer's own channel counts
 * and volumes beside what the sources report. The fixture writes small wave files to a temporary
 * folder, points the app's assets there, then adds the audio subsystem, one source and two loaded
 * clips. The last two tests build their own app, because they must set SDL_AUDIODRIVER before the
 * device opens and put it back afterwards. The listener volume, clip cache, log listener and
 * environment are shared by the whole process, so each user of them restores or clears them before
 * the next test.
 */
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSubsystem.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"

namespace {

namespace fs = std::filesystem;

// A 16-bit mono tone of the given length.
void WriteWav(const fs::path& file, float seconds, int rate = 22050) {
  // The count is cut to whole samples: 3 s at 22050 Hz gives 66150, which is 132300 bytes of data.
  auto samples = static_cast<std::uint32_t>(seconds * static_cast<float>(rate));
  std::ofstream out(file, std::ios::binary);
  // Both helpers copy the value's bytes as they lie in memory, which matches RIFF's byte order on
  // little-endian hosts.
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  // This size counts what follows the field: 4 bytes of WAVE, 24 of the fmt chunk, 8 of the data
  // header, then two per sample. The 3 s tone gives 132336.
  u32(36 + samples * 2);
  out.write("WAVEfmt ", 8);
  u32(16);  // PCM, mono, 16-bit
  u16(1);
  u16(1);
  u32(static_cast<std::uint32_t>(rate));
  // Bytes per second: one channel at two bytes a sample, so 44100 at the default rate. The next
  // two fields are bytes per sample frame and bits per sample.
  u32(static_cast<std::uint32_t>(rate) * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(samples * 2);
  // A step of 0.06 radians a sample makes about 210 Hz at 22050 Hz, and a peak of 8000 stays well
  // inside 16 bits. The cast through int16_t keeps the sign bits of negative samples.
  for (std::uint32_t i = 0; i < samples; ++i)
    u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(static_cast<float>(i) * 0.06f))));
}

// Counts the errors logged during its lifetime. It registers its own address, so it must not be
// moved or copied while in use. The destructor clears the listener instead of restoring an earlier
// one, so two counters cannot be nested.
struct ErrorCounter {
  ErrorCounter() {
    engine::log::SetListener(
        [](engine::log::Level level, std::string_view, void* user) {
          if (level == engine::log::Level::Error) ++static_cast<ErrorCounter*>(user)->errors;
        },
        this);
  }
  ~ErrorCounter() { engine::log::SetListener(nullptr, nullptr); }
  int errors = 0;
};

// Playing mixer channels, paused ones included.
int Playing() { return Mix_Playing(-1); }
int Paused() { return Mix_Paused(-1); }

class AudioTest : public ::testing::Test {
 protected:
  // The files must exist before the clips load, and the app needs the asset folder in its config.
  // Passing true opens the device at once, so the cases need not wait for a thread.
  AudioTest() {
    fs::create_directories(root / "Audio");
    WriteWav(root / "Audio" / "tone.wav", 3.0f);
    WriteWav(root / "Audio" / "blip.wav", 2.0f);
    std::ofstream(root / "Audio" / "broken.wav") << "RIFF but not really a wave file";
    engine::AppConfig config;
    config.assetDir = root;
    app = std::make_unique<engine::App>(config);
    audio = &app->AddSubsystem(std::make_unique<engine::AudioSubsystem>(true));
    source = app->scene().CreateObject("Speaker")->AddComponent<engine::AudioSource>();
    tone = engine::AudioClip::Load("Audio/tone");
    blip = engine::AudioClip::Load("Audio/blip");
  }
  // The listener volume outlives the app, so a case that lowered it would quieten the next. Clips
  // are released while the audio subsystem still exists, and the folder goes last, when nothing
  // can read from it.
  ~AudioTest() override {
    engine::AudioListener::SetVolume(1.0f);
    engine::AudioClip::ClearCache();
    tone.reset();
    blip.reset();
    app.reset();
    fs::remove_all(root);
  }

  // The process id keeps test programs running side by side out of each other's folder.
  fs::path root = fs::temp_directory_path() / ("mosaic-audio-" + std::to_string(::getpid()));
  std::unique_ptr<engine::App> app;
  // Both pointers belong to the app and are dead after app.reset().
  engine::AudioSubsystem* audio = nullptr;
  engine::AudioSource* source = nullptr;
  std::shared_ptr<const engine::AudioClip> tone, blip;
};

TEST_F(AudioTest, ClipsLoadByResourcePathAndBadFilesAreReportedOnce) {
  ASSERT_TRUE(audio->isOpen());
  ASSERT_TRUE(tone);
  EXPECT_NEAR(tone->length(), 3.0f, 0.01f);
  EXPECT_EQ(tone->frequency(), 22050);
  // The same address shows that the second load came from the cache.
  EXPECT_EQ(engine::AudioClip::Load("Audio/tone").get(), tone.get());

  ErrorCounter counter;
  EXPECT_EQ(engine::AudioClip::Load("Audio/missing"), nullptr);
  EXPECT_EQ(engine::AudioClip::Load("Audio/missing"), nullptr);
  EXPECT_EQ(engine::AudioClip::Load("Audio/broken"), nullptr);
  EXPECT_EQ(engine::AudioClip::Load("Audio/broken"), nullptr);
  EXPECT_EQ(engine::AudioClip::Load("../outside"), nullptr);
  // Five failed loads, three errors: one each for the missing, the broken and the outside path.
  // The repeated loads add none.
  EXPECT_EQ(counter.errors, 3);

  source->PlayOneShot(nullptr);
  source->Play();  // no clip: plays nothing
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(Playing(), 0);
}

TEST_F(AudioTest, OneShotsOverlapEachOtherAndThePlayingClip) {
  source->SetClip(tone);
  source->Play();
  source->PlayOneShot(blip);
  source->PlayOneShot(blip, 0.5f);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(Playing(), 3);
  source->Play();  // restarts its own sound only
  EXPECT_EQ(Playing(), 3);
  // Stop ends the source's one-shots along with its clip, so the count drops from 3 to 0.
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(Playing(), 0);
}

TEST_F(AudioTest, PauseHoldsEverySoundOfTheSource) {
  auto* other = app->scene().CreateObject("Other")->AddComponent<engine::AudioSource>();
  other->PlayOneShot(blip);
  source->SetClip(tone);
  source->Play();
  source->PlayOneShot(blip);
  source->Pause();
  // A paused source does not count as playing, although the mixer still counts its channels.
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(source->isPaused());
  EXPECT_EQ(Paused(), 2);
  // A one-shot alone makes a source report that it is playing; this one never had a clip.
  EXPECT_TRUE(other->isPlaying());
  source->UnPause();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(Paused(), 0);
  EXPECT_EQ(Playing(), 3);
}

TEST_F(AudioTest, VolumesMultiplyAndApplyToPlayingSounds) {
  source->SetClip(tone);
  source->SetVolume(0.5f);
  source->Play();
  source->PlayOneShot(blip, 0.5f);
  // Channels are taken in order: the clip on 0, the one-shot on 1.
  EXPECT_EQ(Mix_Volume(0, -1), 64);
  // A volume of -1 only reads the channel. Full volume is 128, so the clip has 128 * 0.5 = 64 and
  // the one-shot 128 * 0.5 * 0.5 = 32.
  EXPECT_EQ(Mix_Volume(1, -1), 32);
  engine::AudioListener::SetVolume(0.5f);
  EXPECT_EQ(Mix_Volume(0, -1), 32);
  EXPECT_EQ(Mix_Volume(1, -1), 16);
  source->SetMute(true);
  EXPECT_EQ(Mix_Volume(0, -1), 0);
  EXPECT_EQ(Mix_Volume(1, -1), 0);
  EXPECT_TRUE(source->isPlaying());  // muted, not stopped
  source->SetMute(false);
  // Source volume 1.0 times the listener's 0.5, still in force, gives 64 again.
  source->SetVolume(1.0f);
  EXPECT_EQ(Mix_Volume(0, -1), 64);
}

TEST_F(AudioTest, DelayedPlayStartsAfterItsDelay) {
  source->SetClip(tone);
  source->PlayDelayed(0.25f);
  // The source reports playing during the delay, before any channel is in use.
  EXPECT_TRUE(source->isPlaying());
  // At 60 frames a second the delay lasts 15 frames: 5 frames are too few, 20 in all are enough.
  app->RunFrames(5);
  EXPECT_EQ(Playing(), 0);
  app->RunFrames(15);
  EXPECT_EQ(Playing(), 1);

  // Stopping during the delay cancels the start; 30 frames are twice the time it needed.
  source->PlayDelayed(0.25f);
  source->Stop();
  app->RunFrames(30);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(Playing(), 0);
}

TEST_F(AudioTest, DisablingTheSourceStopsIt) {
  source->SetClip(tone);
  source->SetLoop(true);
  source->Play();
  source->gameObject().SetActive(false);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(Playing(), 0);
}

TEST(AudioSilentTest, WithoutADeviceSourcesKeepTheirStateSilently) {
  // Declared before the app so that it hears the device fail to open.
  ErrorCounter counter;
  const char* saved = std::getenv("SDL_AUDIODRIVER");
  // The value is copied because setenv may invalidate the pointer from getenv; later, saved is
  // only compared with null.
  std::string previous = saved ? saved : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  fs::path root = fs::temp_directory_path() / ("mosaic-silent-" + std::to_string(::getpid()));
  fs::create_directories(root / "Audio");
  WriteWav(root / "Audio" / "tone.wav", 3.0f);
  {
    engine::AppConfig config;
    config.assetDir = root;
    engine::App app(config);
    auto& audio = app.AddSubsystem(std::make_unique<engine::AudioSubsystem>(true));
    // A second subsystem fails in the same way, yet the count at the end allows one error for
    // both.
    auto& again = app.AddSubsystem(std::make_unique<engine::AudioSubsystem>(true));
    EXPECT_FALSE(audio.isOpen());
    EXPECT_FALSE(again.isOpen());
    auto* source = app.scene().CreateObject("Speaker")->AddComponent<engine::AudioSource>();
    source->SetClip(engine::AudioClip::Load("Audio/tone"));
    source->Play();
    source->PlayOneShot(engine::AudioClip::Load("Audio/tone"));
    // No device is open, so the playing and paused states must come from the source itself.
    EXPECT_TRUE(source->isPlaying());
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    source->UnPause();
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    engine::AudioClip::ClearCache();
  }
  if (saved) setenv("SDL_AUDIODRIVER", previous.c_str(), 1);
  else unsetenv("SDL_AUDIODRIVER");
  fs::remove_all(root);
  EXPECT_EQ(counter.errors, 1);
}

// In a window the device opens on a thread of its own while the game starts; the first sound waits for it,
// and a device that cannot open falls back to the dummy driver on the main thread, as it does when opened
// at once.
TEST(AudioWindowTest, TheDeviceOpensOnAThreadAndTheFirstSoundWaitsForIt) {
  struct Case {
    const char* driver;
    int warnings;
  };
  // The unknown driver costs one warning for the fallback; the dummy driver opens without any.
  const Case cases[] = {{"dummy", 0}, {"no-such-driver", 1}};
  const char* saved = std::getenv("SDL_AUDIODRIVER");
  const std::string previous = saved ? saved : "";
  fs::path root = fs::temp_directory_path() / ("mosaic-window-audio-" + std::to_string(::getpid()));
  fs::create_directories(root / "Audio");
  WriteWav(root / "Audio" / "tone.wav", 3.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.driver);
    setenv("SDL_AUDIODRIVER", c.driver, 1);
    // The listener writes to this variable, so it is removed before the variable leaves scope, and
    // only after the app is gone so that shutdown is counted too.
    int warnings = 0;
    engine::log::SetListener(
        [](engine::log::Level level, std::string_view, void* count) {
          if (level == engine::log::Level::Warn) ++*static_cast<int*>(count);
        },
        &warnings);
    {
      engine::AppConfig config;
      config.assetDir = root;
      engine::App app(config);
      auto& audio = app.AddSubsystem(std::make_unique<engine::AudioSubsystem>(false));
      auto* source = app.scene().CreateObject("Speaker")->AddComponent<engine::AudioSource>();
      source->SetClip(engine::AudioClip::Load("Audio/tone"));
      source->Play();
      // No frame has run since Play, so a channel in use here means Play itself waited for the
      // device.
      EXPECT_EQ(Playing(), 1) << "the first sound plays on the device opened meanwhile";
      // This holds for both drivers: the fallback counts as an open device.
      EXPECT_TRUE(audio.isOpen());
      source->Stop();
      engine::AudioClip::ClearCache();
    }
    engine::log::SetListener(nullptr, nullptr);
    EXPECT_EQ(warnings, c.warnings);
  }
  if (saved) setenv("SDL_AUDIODRIVER", previous.c_str(), 1);
  else unsetenv("SDL_AUDIODRIVER");
  fs::remove_all(root);
}

}  // namespace
