#pragma once
// Client of the game-reward service: state and reward of a named reward game, claiming it, doubling it,
// and statistics of watched ads. Bodies and answers are AES-enciphered like the account service's.
#include <optional>
#include <string>

#include "rewardsdk/net/GameNetDelegate.h"
#include "rewardsdk/net/NetDelegate.h"
#include "rewardsdk/net/ZTRequestMgr.h"
#include "rewardsdk/wire/records/GameServerRequest.h"

class GameNet : public ZTRequestMgr<GameNet> {
 public:
  static constexpr const char* API_GAME_INFO = "/api/v1/game/start";
  static constexpr const char* API_GAME_REWARD = "/api/v1/game/finished";
  static constexpr const char* API_GAME_DOUBLE = "/api/v1/game/doubled";
  static constexpr const char* API_GAME_AD = "/api/v1/stat";

  static constexpr const char* GAME_CODE_REGISTER = "GameRegister";
  static constexpr const char* GAME_CODE_SIGNIN = "GameSignin";
  static constexpr const char* GAME_CODE_TURNTABLE = "GameTurnTable";
  static constexpr const char* GAME_CODE_SCRATCH = "GameLuckyScratch";
  static constexpr const char* GAME_CODE_SLOT = "GameLuckySlot";
  static constexpr const char* GAME_CODE_BOX = "GameOpenbox";
  static constexpr const char* GAME_CODE_RED = "GameRedEnvelope";
  static constexpr const char* GAME_CODE_RANDOM = "GameRandomAward";
  static constexpr const char* GAME_CODE_CUSTOM = "GameEvents";
  static constexpr const char* GAME_CODE_RED_PASS = "GamePassEnvelope";
  static constexpr const char* GAME_CODE_RED_BUBBLE = "GameBubble";

  // Null, after the error line "请先设置 GameNet.gameDelegate", while unset.
  GameNetDelegate* gameDelegate() const;
  void SetGameDelegate(GameNetDelegate* d) { m_delegate = d; }

  void Init() override;
  std::optional<std::string> Encrypt(const std::string& input) override;
  std::optional<std::string> Decrypt(const std::string& input) override;
  std::string GetUrl() override;

  void FetchGameInfo(const std::string& gameCode, NetDelegate::FetchGameComplete fetchGameComplete);
  void FetchGameAward(const std::string& gameCode, NetDelegate::FetchGameComplete fetchGameComplete,
                      std::optional<GameServerRequestExtends> extends = std::nullopt);
  void FetchGameDouble(const std::string& gameCode, NetDelegate::FetchGameComplete fetchGameComplete);
  // adType 0 is a rewarded video, 1 an interstitial; the answer is ignored.
  void StatAd(const std::string& gameCode, int adType, int adAction = 1);
  GameServerRequest CreateRequest(const std::string& gameCode,
                                  std::optional<GameServerRequestExtends> extends = std::nullopt);

 private:
  void Fetch(const char* api, const std::string& gameCode, GameServerRequest request,
             NetDelegate::FetchGameComplete callback);
  GameNetDelegate* m_delegate = nullptr;
};
