/*
 * Brings the SDK up in a fixed order and holds the static state that the other services read. Init
 * prepares the device facts, the clients, the ads and the attribution, then chains device id,
 * login and balance through callbacks; isInitialized turns true only at the end of that chain.
 * Work that depends on the install channel is queued until FetchChannelComplete fires. Callbacks
 * resolve the clients again at each step, since OnDestroy may have cleared them in between.
 */
#include "rewardsdk/services/Net.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/platform/InstallAttribution.h"
#include "engine/prefs/Prefs.h"
#include "rewardsdk/net/DeviceUtil.h"
#include "rewardsdk/net/ZTConfig.h"
#include "rewardsdk/services/Ad.h"
#include "rewardsdk/services/AttributionReceiver.h"
#include "rewardsdk/services/DUZURBridge.h"
#include "rewardsdk/services/EventDispatcher.h"
#include "rewardsdk/services/EventTracker.h"
#include "rewardsdk/services/FCMManager.h"
#include "rewardsdk/services/VornPushInbox.h"
#include "rewardsdk/services/ZTEventConst.h"
#include "rewardsdk/ui/ZTArchiveManager.h"

namespace {

using ChannelEvent = EventCallback<>;

// The default "unknown" doubles as the mark of a channel not yet stored; InitEventTracker compares
// against it.
std::string StoredChannel() { return engine::Prefs::GetString(Net::CHANNEL_KEY, "unknown"); }

// Actions waiting for the install channel; one handler of FetchChannelComplete runs them once each.
std::vector<std::function<void()>>& WaitingForChannel() {
  static std::vector<std::function<void()>> waiting;
  return waiting;
}

void OnceChannelKnown(std::function<void()> action) {
  // Static, so that the same handler object is passed to the removal and to the registration
  // below.
  static const ChannelEvent onChannel([] {
    std::vector<std::function<void()>> due;
    // The list is emptied before anything runs, so an action that queues another one adds to a
    // fresh list and not to the one being walked.
    due.swap(WaitingForChannel());
    for (auto& run : due) run();
  });
  // An empty list means this is the first waiter since the last run. Removing before adding keeps
  // one registration: two waiters share it, and a waiter in a later round does not add a second.
  if (WaitingForChannel().empty()) {
    EventDispatcher::RemoveEventListener(ZTEventConst::FetchChannelComplete, onChannel);
    EventDispatcher::AddEventListener(ZTEventConst::FetchChannelComplete, onChannel);
  }
  WaitingForChannel().push_back(std::move(action));
}

}  // namespace

void Net::Init(NetDelegate::LoginComplete loginComplete) {
  const ZTConfig* config = ZTConfig::Instance();
  if (!config || config->appKey.empty()) {
    engine::log::Error("请先完善配置 (DUZUR/基础配置)");
    return;
  }
  // Still false while the login is under way and after it failed, so a repeated call passes here
  // and runs the login chain again on the existing "Net" object.
  if (isInitialized) return;
  DUZURBridge::Init();
  InitDeviceInfo();

  engine::Scene& scene = engine::Scene::Active();
  if (!scene.Find("Net")) {
    engine::GameObject* object = scene.CreateObject("Net");
    Net* net = object->AddComponent<Net>();
    VornNet* v = object->AddComponent<VornNet>();
    // The report and data delegates are in place before Init runs; the same order holds for the
    // other two clients.
    v->reportDelegate = &s_reports;
    v->SetVornNetDelegate(net);
    v->Init();
    vorn = v;
    GameNet* g = object->AddComponent<GameNet>();
    g->reportDelegate = &s_reports;
    g->SetGameDelegate(net);
    g->Init();
    game = g;
    StrategyNet* s = object->AddComponent<StrategyNet>();
    s->reportDelegate = &s_reports;
    s->SetStrategyDelegate(net);
    s->Init();
    strategy = s;
    scene.DontDestroyOnLoad(object);
    object->AddComponent<FCMManager>();
    engine::PushMessaging::SetInbox(std::make_shared<VornPushInbox>());
  }
  // With logDisable only errors pass; otherwise the level the player asked for on the command line stays.
  if (config->logDisable) engine::log::SetLevel(engine::log::Level::Error);
  Ad::Init(config->adKey);
  InitAF();

  if (StrategyNet* s = strategy.Get()) {
    // Both results are ignored: the login goes ahead even when the device id could not be
    // obtained.
    s->FetchODID([loginComplete](bool, const std::optional<std::string>&) { Login(loginComplete); });
  }
}

void Net::Login(NetDelegate::LoginComplete loginComplete) {
  VornNet* v = vorn.Get();
  if (!v) return;
  v->Login([loginComplete](bool success, const std::optional<UserInfo>& userInfo) {
    VornNet* client = vorn.Get();
    if (!success || !client || !userInfo) {
      engine::log::Error("登录失败");
      if (loginComplete) loginComplete(false, std::nullopt);
      return;
    }
    // The first moment with a logged-in account, so a token kept during start-up goes out here
    // without waiting for the balance.
    UploadPendingToken();
    client->FetchBalance([loginComplete, userInfo](bool ok, const std::optional<std::vector<BalanceInfo>>& balances) {
      if (!ok || !balances) {
        if (loginComplete) loginComplete(false, std::nullopt);
        EventDispatcher::TriggerEvent<bool, std::optional<UserInfo>>(ZTEventConst::LoginComplete, false, std::nullopt);
        return;
      }
      // The captured record is const inside the lambda, so the balances are attached to a copy.
      UserInfo user = *userInfo;
      user.balanceInfos = *balances;
      // Listeners, and the callback after them, run while isInitialized is still false; a token
      // arriving in that time is still kept for later.
      EventDispatcher::TriggerEvent<bool, std::optional<UserInfo>>(ZTEventConst::LoginComplete, true, user);
      if (loginComplete) loginComplete(true, user);
      InitEventTracker(user);
      isInitialized = true;
      // A token that came while the balance was read waited for this moment: until now it was kept for later.
      UploadPendingToken();
    });
  });
}

void Net::UploadPendingToken() {
  VornNet* client = vorn.Get();
  if (firebaseToken.empty() || !client) return;
  client->UpdateFirebaseToken(firebaseToken);
  // Clearing makes the next call do nothing, so the two calls in Login do not send the same token
  // twice.
  firebaseToken.clear();
}

void Net::InitDeviceInfo() {
  DeviceInfo info;
  info.country = DUZURBridge::GetCountry();
  info.is_agency = DUZURBridge::IsAgency();
  info.is_root = DUZURBridge::IsRooted();
  info.is_vpn = DUZURBridge::IsVPN();
  info.is_debug = DUZURBridge::IsDebug();
  info.uuid = DUZURBridge::GetUUID();
  info.versionCode = DUZURBridge::GetVersionCode();
  info.channel = StoredChannel();
  // Replaces the whole record, so nothing from an earlier start remains. The channel in it is a
  // snapshot of the stored value.
  deviceInfo = info;
  if (DeviceUtil::Platform() != RuntimePlatform::Android) return;
  deviceInfo.gaid = DUZURBridge::GetGAID();
  // The direct answer above serves until this one arrives and overwrites it.
  DUZURBridge::GetGAIDAsyn([](const std::string& id) { deviceInfo.gaid = id; });
  deviceInfo.aid = DUZURBridge::GetAID();
}

void Net::InitAF() {
  const ZTConfig* config = ZTConfig::Instance();
  if (!config) return;
  engine::Scene& scene = engine::Scene::Active();
  // The receiver must exist before Start, which is given its object name. Looking it up first
  // avoids a second one when Init runs again.
  if (!scene.Find(AttributionReceiver::kObjectName)) {
    engine::GameObject* receiver = scene.CreateObject(AttributionReceiver::kObjectName);
    receiver->AddComponent<AttributionReceiver>();
    scene.DontDestroyOnLoad(receiver);
  }
  engine::InstallAttribution::SetDevKey(config->af);
  engine::InstallAttribution::SetIsDebug(config->debug);
  engine::InstallAttribution::SetAppId(DeviceUtil::BundleIdentifier());
  engine::InstallAttribution::Start(config->af, AttributionReceiver::kObjectName);
}

void Net::InitEventTracker(const UserInfo& userInfo) {
  // The uid is copied because the action may run long after userInfo is gone. The channel is read
  // when the action runs, so a delayed start gets the stored value of that time.
  auto start = [uid = userInfo.uid] {
    const ZTConfig* config = ZTConfig::Instance();
    if (!config) return;
    EventTracker::Init(config->appKey, StoredChannel(), uid, config->debug);
  };
  if (StoredChannel() == "unknown") OnceChannelKnown(start);
  else start();
}

void Net::IsMotivate(std::function<void(bool)> action) {
  // The stored decision is 1 for a member, -1 for a non-member and 0 while undecided.
  const int stored = engine::Prefs::GetInt(IS_MOTIVATE_KEY, 0);
  if (stored == 1 || stored == -1) {
    if (action) action(stored == 1);
    return;
  }
  if (stored != 0) return;
  StrategyNet* s = strategy.Get();
  if (!s) return;
  s->FetchStrategy("4", std::nullopt, [action](bool success, const std::optional<std::vector<StrategyItem>>& items) {
    // A failed request stores nothing and does not call the action, so the next call asks again.
    if (!success || !items) return;
    for (const StrategyItem& item : *items) {
      if (item.business_code != "4") continue;
      // Only the first variable of the first item coded "4" decides. The value "1" stores 1 and
      // answers true; "0" or an item without variables stores -1 and answers false.
      const bool member = !item.variables.empty() && item.variables.front().var_value == "1";
      engine::Prefs::SetInt(IS_MOTIVATE_KEY, member ? 1 : -1);
      if (action) action(member);
      return;
    }
  });
}

void Net::IsMotivateByChannel(std::function<void(bool)> callback) {
  auto check = [callback] {
    StrategyNet* s = strategy.Get();
    if (!s) return;
    TextMap bizData;
    // Read when the request is made, not when it was queued, so a delayed check uses the channel
    // known by then.
    bizData["channel_sea"] = deviceInfo.channel;
    s->FetchStrategy("RewardModel", bizData, [callback](bool, const std::optional<std::vector<StrategyItem>>& items) {
      // The items decide, not the success flag. A first variable of "1" is kept as 1, another
      // value or none as 0.
      if (items && !items->empty()) {
        const auto& variables = items->front().variables;
        const bool reward = !variables.empty() && variables.front().var_value == "1";
        ZTArchiveManager::SetIsReward(reward ? 1 : 0);
        engine::log::Info("{}", reward ? "激励用户" : "非激励用户");
        if (callback) callback(reward);
        return;
      }
      // Without items the kept value decides: an earlier 1 still answers true, and anything else
      // becomes -1 and answers false. So 0 marks a refusal by the service and -1 a missing answer.
      if (ZTArchiveManager::IsReward() == 1) {
        engine::log::Info("激励用户");
        if (callback) callback(true);
        return;
      }
      engine::log::Info("非激励用户");
      ZTArchiveManager::SetIsReward(-1);
      if (callback) callback(false);
    });
  };
  if (deviceInfo.channel != "unknown") check();
  else OnceChannelKnown(check);
}

int Net::GetVideoCacheNum() { return Ad::RewardVideo::getRewardedCount(); }
int Net::GetInsCacheNum() { return Ad::Interstitial::getInterstitialCount(); }

void Net::OnDestroy() {
  // Has to be reset, or the next Init would return early. The device record and a pending token
  // are left as they are.
  isInitialized = false;
  vorn = nullptr;
  game = nullptr;
  strategy = nullptr;
}
