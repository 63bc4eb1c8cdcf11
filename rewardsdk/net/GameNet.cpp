/*
 * Builds the requests of the game-reward service and hands them to the inherited request pipeline,
 * which gets its headers, cipher and base URL from the overrides here. The delegate supplies
 * device facts and ad-cache counts for each request and receives the ad switches of the answers to
 * info, reward and double requests. Configuration is looked up at each use, so it may be set after
 * this client is created.
 */
#include "rewardsdk/net/GameNet.h"

#include "engine/log/Log.h"
#include "rewardsdk/wire/AESUtil.h"
#include "rewardsdk/net/DeviceUtil.h"
#include "rewardsdk/net/ZTConfig.h"
#include "rewardsdk/net/ZTBackendHost.h"
#include "rewardsdk/wire/records/GameServerResponse.h"

namespace {

// Falls back to a default-constructed configuration, so callers need no null check; the static
// object keeps the returned reference valid.
const ZTConfig& Config() {
  static const ZTConfig empty;
  const ZTConfig* config = ZTConfig::Instance();
  return config ? *config : empty;
}

}  // namespace

GameNetDelegate* GameNet::gameDelegate() const {
  if (!m_delegate) engine::log::Error("请先设置 GameNet.gameDelegate");
  return m_delegate;
}

void GameNet::Init() {
  GameNetDelegate* d = gameDelegate();
  // Without a delegate the headers are still set, from a default DeviceInfo.
  const DeviceInfo info = d ? d->GetDeviceInfo() : DeviceInfo{};
  HeaderDict["Content-Type"] = "application/json";
  if (DeviceUtil::Platform() == RuntimePlatform::Android) {
    HeaderDict["gaid"] = info.gaid;
    HeaderDict["aid"] = info.aid;
  } else {
    HeaderDict["idfa"] = info.uuid;
  }
}

std::optional<std::string> GameNet::Encrypt(const std::string& input) {
  // Encrypt and Decrypt must pass the same two configuration values, or one could not read what
  // the other wrote.
  return AESUtil::Encrypt(input, Config().PPPPP, Config().VVVVV);
}

std::optional<std::string> GameNet::Decrypt(const std::string& input) {
  return AESUtil::Decrypt(input, Config().PPPPP, Config().VVVVV);
}

std::string GameNet::GetUrl() { return ZTBackendHost::ResolveUrl(Config().gameUrl); }

GameServerRequest GameNet::CreateRequest(const std::string& gameCode, std::optional<GameServerRequestExtends> extends) {
  GameServerRequest request;
  request.gameCode = gameCode;
  GameNetDelegate* d = gameDelegate();
  const DeviceInfo info = d ? d->GetDeviceInfo() : DeviceInfo{};
  // Without a delegate the cache counts keep the record's defaults and the request is still built.
  if (d) {
    request.cachedInterstitial = d->GetInsCacheNum();
    request.cachedVideo = d->GetVideoCacheNum();
    request.cachedNative = d->GetNativeCacheNum();
  }
  request.bizAction.productversionname = DeviceUtil::VersionName();
  request.bizAction.productversioncode = std::to_string(DeviceUtil::GetVersionCode());
  request.bizAction.channel = info.channel;
  request.bizAction.is_vpn = info.is_vpn;
  request.bizAction.is_root = info.is_root;
  request.bizAction.is_debug = info.is_debug;
  request.bizAction.is_agency = info.is_agency;
  // Carries the same value that Init sends as the "gaid" header on Android.
  request.bizAction.white_list = info.gaid;
  request.bizAction.country_code_client = info.country;
  request.extensions = std::move(extends);
  return request;
}

void GameNet::Fetch(const char* api, const std::string& gameCode, GameServerRequest request,
                    NetDelegate::FetchGameComplete callback) {
  // The completion captures this, so the client has to outlive the request. The delegate is looked
  // up when the answer arrives, and it hears of the ads before the callback runs, also on failure,
  // with nullopt when there is no data.
  StartRequest<GameServerResponse>(request, api, [this, gameCode, callback](bool success, GameServerResponse& response) {
    // The delegate sits on this client's object, which runs this completion.
    if (m_delegate) m_delegate->HandleAds(response.data ? response.data->ads : std::nullopt, gameCode);
    if (callback) callback(success, response.data);
  });
}

void GameNet::FetchGameInfo(const std::string& gameCode, NetDelegate::FetchGameComplete fetchGameComplete) {
  Fetch(API_GAME_INFO, gameCode, CreateRequest(gameCode), std::move(fetchGameComplete));
}

void GameNet::FetchGameAward(const std::string& gameCode, NetDelegate::FetchGameComplete fetchGameComplete,
                             std::optional<GameServerRequestExtends> extends) {
  Fetch(API_GAME_REWARD, gameCode, CreateRequest(gameCode, std::move(extends)), std::move(fetchGameComplete));
}

void GameNet::FetchGameDouble(const std::string& gameCode, NetDelegate::FetchGameComplete fetchGameComplete) {
  Fetch(API_GAME_DOUBLE, gameCode, CreateRequest(gameCode), std::move(fetchGameComplete));
}

void GameNet::StatAd(const std::string& gameCode, int adType, int adAction) {
  GameServerRequest request = CreateRequest(gameCode);
  GameServerAdStat stat;
  // Type 0 gives video 1 and interstitial 0, type 1 the reverse; any other type leaves both at 0.
  stat.video = adType == 0 ? 1 : 0;
  stat.interstitial = adType == 1 ? 1 : 0;
  stat.statType = adAction;
  request.stat = stat;
  // An empty completion, as nothing waits for the answer.
  StartRequest<BaseResponse>(request, API_GAME_AD, RequestComplete<BaseResponse>());
}
