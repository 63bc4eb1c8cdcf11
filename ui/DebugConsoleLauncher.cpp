/*
 * Registers text commands that hand their work to the game's managers and answer with a Reply,
 * whose flag is set to false where a command is refused. Awake starts the console before it
 * registers the commands, and OnDestroy stops it. Commands with an argument go through OneNumber
 * first, so a malformed number returns an error reply before a manager is touched.
 */
#include "ui/DebugConsoleLauncher.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/DebugConsole.h"
#include "game/CoinManager.h"
#include "game/DataManager.h"
#include "game/GameManager.h"
#include "ui/DebugManager.h"
#include "ui/SkinManager.h"

namespace {

using engine::DebugConsole;

// The one argument of a command as a whole number, or the reason it is not.
std::optional<int> OneNumber(const DebugConsole::Args& args, DebugConsole::Reply& error) {
  // The count is tested first, so args[0] is read only when it exists; "level" and "level 3 4" get
  // the same error as "level x".
  std::optional<int> number = args.size() == 1 ? DebugManager::ParseWholeNumber(args[0]) : std::nullopt;
  if (!number) error = {"expected one whole number", false};
  return number;
}

void RegisterCommands() {
  DebugConsole::RegisterCommand("level", "level N: stores level N and restarts it", [](const DebugConsole::Args& args) {
    DebugConsole::Reply reply;
    std::optional<int> level = OneNumber(args, reply);
    if (!level) return reply;
    DebugManager::Instance()->ChangeLevel(*level);
    // Reads the level back instead of echoing the argument, because ChangeLevel raises values
    // below 1: "level 0" stores level 1.
    return DebugConsole::Reply{"level " + std::to_string(DataManager::Level()) + " stored and restarted"};
  });
  DebugConsole::RegisterCommand("coins", "coins N: adds N coins (a negative N takes them)", [](const DebugConsole::Args& args) {
    DebugConsole::Reply reply;
    std::optional<int> amount = OneNumber(args, reply);
    if (!amount) return reply;
    // A refused sum leaves the balance as it was, so the reply reports failure and gives no new
    // total.
    if (!DebugManager::Instance()->AddCoin(*amount))
      return DebugConsole::Reply{"the balance cannot hold that, nothing added", false};
    return DebugConsole::Reply{"coins: " + std::to_string(CoinManager::Instance()->GetCoin())};
  });
  DebugConsole::RegisterCommand("unlock-skins", "unlock-skins: unlocks every skin", [](const DebugConsole::Args&) {
    DebugManager::Instance()->OnBtnUnlockSkin();
    // This is the size of the whole skin list, so skins that were unlocked before are counted too.
    return DebugConsole::Reply{std::to_string(SkinManager::Instance()->GetSkinList().size()) + " skins unlocked"};
  });
  DebugConsole::RegisterCommand("pass-level", "pass-level: passes the level in play as if its last cube had settled",
                                [](const DebugConsole::Args&) {
                                  GameManager* game = GameManager::Instance();
                                  // Checked first so that a level that has been passed is not
                                  // passed a second time. In another status than Playing the game
                                  // is started before LevelPassed is called.
                                  if (game->GetStatus() == GameStatus::LevelPassed)
                                    return DebugConsole::Reply{"the level is already passed", false};
                                  if (game->GetStatus() != GameStatus::Playing) game->StartGame();
                                  game->LevelPassed();
                                  return DebugConsole::Reply{"level passed"};
                                });
  DebugConsole::RegisterCommand("clear-data", "clear-data: deletes every stored value", [](const DebugConsole::Args&) {
    DebugManager::Instance()->OnBtnClearData();
    return DebugConsole::Reply{"stored data deleted; the defaults are back once the game starts again"};
  });
}

}  // namespace

void DebugConsoleLauncher::Awake() {
  // The commands stay registered for as long as the console runs, so the object that stops it has
  // to outlive scene changes.
  gameObject().scene().DontDestroyOnLoad(&gameObject());
  DebugConsole::Start();
  RegisterCommands();
}

void DebugConsoleLauncher::OnDestroy() { DebugConsole::Stop(); }
