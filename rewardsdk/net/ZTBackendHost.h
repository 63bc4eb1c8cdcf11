#pragma once
// What the base URL "embedded" names: a reward backend that the program itself runs in this process. The SDK
// knows only this interface; the executable decides what stands behind it and adds one to its app (the game's
// is app/EmbeddedBackend, the reference backend on a loopback port). A program that adds none cannot use
// "embedded": its requests fail after one log line each.
#include <string>

#include "engine/app/App.h"

class ZTConfig;

class ZTBackendHost : public engine::Subsystem {
 public:
  // Fills the shared secrets the record leaves empty (appToken, PPPPP, VVVVV, strategyKeySalt).
  virtual void FillKeys(ZTConfig& config) = 0;
  // The backend's base URL, the backend started if it is not running yet; empty (after one log line) when it
  // cannot run.
  virtual std::string BaseUrl(const ZTConfig& config) = 0;

  // The running app's host, or null.
  static ZTBackendHost* Current();
  // "embedded" becomes the base URL of the running app's backend; any other base URL is returned as it is.
  // Empty (after one log line) when there is no backend to answer.
  static std::string ResolveUrl(const std::string& baseUrl);
};
