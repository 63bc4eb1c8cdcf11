#include "rewardsdk/services/Net.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "rewardsdk/net/ZTConfig.h"
#include "rewardsdk/net/ZTGlobalData.h"
#include "rewardsdk/services/Ad.h"
#include "rewardsdk/services/DUZURBridge.h"

void Net::Init(NetDelegate::LoginComplete loginComplete) {
  const ZTConfig* config = ZTConfig::Instance();
  if (!config || config->appKey.empty()) {
    engine::log::Error("请先完善配置 (DUZUR/基础配置)");
    return;
  }
  if (isInitialized) return;
  DUZURBridge::Init();
  InitDeviceInfo();

  engine::Scene& scene = engine::Scene::Active();
  if (!scene.Find("Net")) {
    engine::GameObject* object = scene.CreateObject("Net");
    Net* net = object->AddComponent<Net>();
    VornNet* v = object->AddComponent<VornNet>();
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
  }
  // With logDisable only errors pass; this keeps what the player asked for on the command line otherwise.
  if (config->logDisable) engine::log::SetLevel(engine::log::Level::Error);
  Ad::Init(config->adKey);

  if (StrategyNet* s = strategy.Get()) {
    s->FetchODID([loginComplete](bool, const std::optional<std::string>&) { Login(loginComplete); });
  }
}

void Net::Login(NetDelegate::LoginComplete loginComplete) {
  VornNet* v = vorn.Get();
  if (!v) return;
  v->Login([loginComplete](bool success, const std::optional<UserInfo>& userInfo) {
    VornNet* client = vorn.Get();
    if (!success || !client) {
      engine::log::Error("登录失败");
      if (loginComplete) loginComplete(false, std::nullopt);
      return;
    }
    if (!firebaseToken.empty()) client->UpdateFirebaseToken(firebaseToken);
    client->FetchBalance([loginComplete, userInfo](bool ok, const std::optional<std::vector<BalanceInfo>>& balances) {
      if (!ok || !balances || !userInfo) {
        if (loginComplete) loginComplete(false, std::nullopt);
        return;
      }
      UserInfo user = *userInfo;
      user.balanceInfos = *balances;
      ZTGlobalData::userInfo = user;
      if (loginComplete) loginComplete(true, user);
      isInitialized = true;
    });
  });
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
  info.channel = engine::Prefs::GetString("DUZUR_CHANNEL", "unknown");
  deviceInfo = info;
}
