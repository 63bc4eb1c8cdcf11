/*
 * Runs the game's real scene with silent audio and checks how the sound and haptics settings
 * travel from the key-value store through AudioManager to the playing source, the impact count and
 * the HUD icons. AudioTest cases call StartGame first, optionally with a callback that seeds
 * stored values, then toggle through the manager, the HUD handler or a real click. A second
 * StartGame in the same case stands for a restart, because the data folder outlives the app.
 * AudioClipGroupTest covers the clip table behind the sounds, including damaged content in a
 * folder of its own.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "HudFixture.h"
#include "engine/platform/Haptics.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Resources.h"
#include "ui/AudioClipGroup.h"
#include "ui/AudioClips.h"

namespace hudtest {
namespace {

class AudioTest : public HudFixture {
 protected:
  AudioManager& audio() { return *AudioManager::Instance(); }
  // Gives the address of the texture an icon shows now. The path must name an existing object with
  // an Image, since neither lookup is checked for null.
  const engine::Texture* Sprite(const std::string& path) {
    return Find(path)->GetComponent<engine::Image>()->sprite().get();
  }
  // Icons are compared by address, so this relies on LoadTexture giving the same texture object
  // for the path as the HUD got.
  const engine::Texture* Texture(const char* path) { return engine::Resources::LoadTexture(path).get(); }
};

TEST_F(AudioTest, AFreshInstallIsAudibleWithHaptics) {
  StartGame();
  EXPECT_FALSE(audio().IsMute());
  EXPECT_FLOAT_EQ(audio().GetVolume(), 1.0f);
  EXPECT_TRUE(audio().IsTaptic());
  EXPECT_EQ(Sprite("Canvas/TopBar/SettingsUI/BtnAudio"), Texture("Textures/UI/AudioOn"));
  EXPECT_EQ(Sprite("Canvas/TopBar/SettingsUI/BtnTaptic"), Texture("Textures/UI/TapticOn"));
}

TEST_F(AudioTest, SoundToggleStoresZeroThenOneWhateverAudibleValueWasStored) {
  // The callback runs after the app has its data folder but before the scene is built, so the
  // manager finds 0.5 when it starts.
  StartGame([] { engine::Prefs::SetFloat("volume", 0.5f); });
  EXPECT_FALSE(audio().IsMute()) << "0.5 counts as audible";
  EXPECT_FLOAT_EQ(audio().GetVolume(), 0.5f);
  audio().SetVolume();
  EXPECT_TRUE(audio().IsMute());
  EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("volume", -1), 0.0f);
  EXPECT_FLOAT_EQ(audio().audioSource()->volume(), 0.0f) << "muting silences the playing source at once";
  // Unmuting gives 1.0 and not the earlier 0.5: the toggle keeps no memory of the old level.
  audio().SetVolume();
  EXPECT_FALSE(audio().IsMute());
  EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("volume", -1), 1.0f);
  EXPECT_FLOAT_EQ(audio().audioSource()->volume(), 1.0f);
}

TEST_F(AudioTest, SoundButtonTogglesTheIconAndClicksOnlyAudiblyWhenTurnedOn) {
  StartGame();
  Click("Canvas/TopBar/BtnSettings");
  Click("Canvas/TopBar/SettingsUI/BtnAudio");
  EXPECT_TRUE(audio().IsMute());
  EXPECT_EQ(Sprite("Canvas/TopBar/SettingsUI/BtnAudio"), Texture("Textures/UI/AudioOff"));
  // A click's loudness is the manager's volume times the clip's own, so a muted manager gives 0
  // whatever the clip says.
  EXPECT_FLOAT_EQ(audio().GetVolume() * AudioClips::BUTTON_CLICK().volume, 0.0f) << "the click after muting is silent";

  // The first click may have left the source playing. Stopping it means isPlaying below can come
  // only from the second click.
  audio().audioSource()->Stop();
  Click("Canvas/TopBar/SettingsUI/BtnAudio");
  EXPECT_FALSE(audio().IsMute());
  EXPECT_EQ(Sprite("Canvas/TopBar/SettingsUI/BtnAudio"), Texture("Textures/UI/AudioOn"));
  EXPECT_TRUE(audio().audioSource()->isPlaying()) << "the click comes after the toggle, so it is heard";
  EXPECT_GT(audio().GetVolume() * AudioClips::BUTTON_CLICK().volume, 0.0f);
}

TEST_F(AudioTest, MutedSoundSurvivesARestartOfTheGame) {
  StartGame();
  audio().SetVolume();
  // This destroys the first app and builds a new one on the same folder, so the mute can be known
  // only from the store.
  StartGame();
  EXPECT_TRUE(audio().IsMute());
  EXPECT_EQ(Sprite("Canvas/TopBar/SettingsUI/BtnAudio"), Texture("Textures/UI/AudioOff"));
}

TEST_F(AudioTest, HapticsToggleStoresTheChoiceAndGatesTheImpacts) {
  StartGame();
  // The impact count is static and outlives an app, so it is zeroed before counting.
  engine::Haptics::ResetCount();
  // The handler flips the setting first and asks for its impact afterwards, so the new state
  // decides: turning off leaves the count at 0, turning on brings it to 1.
  hud().OnBtnTaptic();
  EXPECT_FALSE(audio().IsTaptic());
  EXPECT_EQ(engine::Prefs::GetInt("Taptic", -1), 0);
  EXPECT_EQ(engine::Haptics::ImpactCount(), 0) << "switched off, the confirming impact is not felt";
  EXPECT_EQ(Sprite("Canvas/TopBar/SettingsUI/BtnTaptic"), Texture("Textures/UI/TapticOff"));
  audio().Taptic(engine::HapticStrength::Heavy);
  EXPECT_EQ(engine::Haptics::ImpactCount(), 0);

  hud().OnBtnTaptic();
  EXPECT_TRUE(audio().IsTaptic());
  EXPECT_EQ(engine::Prefs::GetInt("Taptic", -1), 1);
  EXPECT_EQ(engine::Haptics::ImpactCount(), 1) << "switched on, a medium impact confirms it";
  EXPECT_EQ(Sprite("Canvas/TopBar/SettingsUI/BtnTaptic"), Texture("Textures/UI/TapticOn"));
}

TEST_F(AudioTest, StoredHapticsOffIsReadAtStart) {
  StartGame([] { engine::Prefs::SetInt("Taptic", 0); });
  EXPECT_FALSE(audio().IsTaptic());
  EXPECT_EQ(Sprite("Canvas/TopBar/SettingsUI/BtnTaptic"), Texture("Textures/UI/TapticOff"));
}

TEST_F(AudioTest, ASecondAudioManagerRemovesItselfOnceTheFirstRuns) {
  StartGame();
  AudioManager* first = &audio();
  engine::GameObject* copy = app->scene().CreateObject("AudioManager");
  copy->AddComponent<AudioManager>();
  // The copy is still there until a frame has run. After it one manager is left, and Instance()
  // must still be the first.
  app->Frame();
  EXPECT_EQ(app->scene().FindObjectsOfType<AudioManager>().size(), 1u);
  EXPECT_EQ(&audio(), first);
}

TEST_F(AudioTest, PlayRespectsForceAndLoopMusicKeepsOneSourcePerClip) {
  StartGame();
  const auto win = audio().GetClipAtIndex(1);
  ASSERT_TRUE(win.audioClip);
  // Looping keeps the source busy, so the unforced Play below surely meets a source that is still
  // playing.
  audio().Play(win, 0, true, true);
  EXPECT_TRUE(audio().audioSource()->isPlaying());
  EXPECT_TRUE(audio().audioSource()->loop());
  audio().Play(audio().GetClipAtIndex(0), 0, false);
  EXPECT_EQ(audio().audioSource()->clip(), win.audioClip) << "without force a playing source keeps its sound";

  // Counted beforehand because the object already has sources. Two PlayLoopMusic calls with the
  // same clip may add one source, not two.
  const size_t sources = audio().gameObject().GetComponents<engine::AudioSource>().size();
  audio().PlayLoopMusic(win);
  audio().PlayLoopMusic(win);
  EXPECT_EQ(audio().gameObject().GetComponents<engine::AudioSource>().size(), sources + 1);
  audio().Pause();
  for (auto* source : audio().gameObject().GetComponents<engine::AudioSource>()) EXPECT_TRUE(source->isPaused());
  audio().Stop();
  for (auto* source : audio().gameObject().GetComponents<engine::AudioSource>()) EXPECT_FALSE(source->isPlaying());
}

// Some cases load from a content folder of their own; the resource root is the process's, so it goes back.
class AudioClipGroupTest : public HudFixture {
 protected:
  // The root goes back before the base class deletes the data folder, which may hold the content
  // the root points to.
  void TearDown() override {
    engine::Resources::SetRoot(m_rootBefore);
    HudFixture::TearDown();
  }

 private:
  // Read while the fixture is constructed, so before a test body can change the root.
  const std::filesystem::path m_rootBefore = engine::Resources::Root();
};

TEST_F(AudioClipGroupTest, LookupsFallBackToTheFirstOrAnEmptyReference) {
  StartGame();
  std::optional<Common::Audio::AudioClipGroup> group = Common::Audio::AudioClipGroup::Load("AudioClipGroup");
  ASSERT_TRUE(group);
  ASSERT_EQ(group->audioClips.size(), 2u);
  EXPECT_EQ(group->GetClipAtIndex(1).name, "win");
  // With two rows the valid indices are 0 and 1. 2 is the first one past the end, and -1 checks
  // the lower bound.
  for (int outside : {5, 2, -1}) EXPECT_EQ(group->GetClipAtIndex(outside).name, "click") << outside;
  EXPECT_EQ(group->GetClipFromName("win").id, 1);
  // An unknown name does not fall back to the first row as an index does: it gives a reference
  // without a clip, with id -1 and volume 1.
  const auto missing = group->GetClipFromName("fanfare");
  EXPECT_FALSE(missing.audioClip);
  EXPECT_EQ(missing.id, -1);
  EXPECT_FLOAT_EQ(missing.volume, 1.0f);
  const auto empty = Common::Audio::AudioClipGroup().GetClipAtIndex(0);
  EXPECT_FALSE(empty.audioClip);
  EXPECT_EQ(empty.id, -1);
}

TEST_F(AudioClipGroupTest, BadRowsKeepTheirPlaceAndABrokenAssetIsRefused) {
  // Lies inside the data folder, so the fixture's clean-up removes it too.
  const std::filesystem::path root = dataDir / "content";
  std::filesystem::create_directories(root / "Audio");
  std::filesystem::copy_file(std::filesystem::path(MOSAIC_ASSET_DIR) / "Audio/click.wav", root / "Audio/click.wav");
  // Four rows: a sound file that does not exist, a number instead of an object, a good row, and a
  // name of the wrong type. The good row has index 2 but id 3, so a lookup that mixed up the two
  // would show.
  std::ofstream(root / "Good.json") << R"({"audioClips": [{"name": "gone", "clip": "Audio/missing"}, 7,
      {"name": "click", "id": 3, "clip": "Audio/click", "volume": 0.5}, {"name": 12}]})";
  std::ofstream(root / "Broken.json") << R"({"audioClips": {"name": "click"}})";
  std::ofstream(root / "NotJson.json") << "audioClips: [";
  engine::Resources::SetRoot(root);
  LogLines log;
  std::optional<Common::Audio::AudioClipGroup> group = Common::Audio::AudioClipGroup::Load("Good");
  ASSERT_TRUE(group);
  ASSERT_EQ(group->audioClips.size(), 4u);
  EXPECT_FALSE(group->audioClips[0].audioClip) << "a missing sound file leaves the row silent";
  EXPECT_TRUE(group->GetClipAtIndex(2).audioClip) << "later rows keep their index";
  EXPECT_FLOAT_EQ(group->GetClipAtIndex(2).volume, 0.5f);
  EXPECT_EQ(group->audioClips[3].name, "") << "a row with a wrong type is left empty";
  EXPECT_FALSE(Common::Audio::AudioClipGroup::Load("Broken"));
  EXPECT_FALSE(Common::Audio::AudioClipGroup::Load("NotJson"));
  EXPECT_GE(log.Count("audio clip group"), 3);
}

}  // namespace
}  // namespace hudtest
