// Answers as the reward SDK's clients receive them: the bytes a service, or someone between it and the game,
// may send. They are deciphered the ways the clients decipher (AES for the account and game-reward services,
// DES for the strategy data) and parsed as every answer record; the same bytes are also parsed as plain JSON,
// which the account service's client accepts. Nothing may crash or read outside its memory, a record that
// parses writes JSON that parses into that record again, enciphering then deciphering gives the text back,
// and a log excerpt of any answer stays short.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "rewardsdk/net/CredentialMask.h"
#include "rewardsdk/wire/AESUtil.h"
#include "rewardsdk/wire/DESUtil.h"
#include "rewardsdk/wire/StringCategory.h"
#include "rewardsdk/wire/WireJson.h"
#include "rewardsdk/wire/records/AccountResponse.h"
#include "rewardsdk/wire/records/BaseResponse.h"
#include "rewardsdk/wire/records/GameServerResponse.h"
#include "rewardsdk/wire/records/LoginResponse.h"
#include "rewardsdk/wire/records/ODIDData.h"
#include "rewardsdk/wire/records/ODIDResponse.h"
#include "rewardsdk/wire/records/StrategyListData.h"
#include "rewardsdk/wire/records/StrategyResponse.h"
#include "rewardsdk/wire/records/WithdrawHistoryResponseModel.h"
#include "rewardsdk/wire/records/WithdrawLimitResponseModel.h"
#include "rewardsdk/wire/records/WithdrawResponseModel.h"

namespace {

constexpr std::string_view kKey = "0123456789abcdef";
constexpr std::string_view kIv = "fedcba9876543210";
constexpr std::string_view kStrategyKey = "a8848bf5";

void Require(bool condition) {
  if (!condition) std::abort();
}

template <class R>
void ParseAs(std::string_view text) {
  R record;
  if (!WireJson::Parse(text, record)) return;
  R again;
  Require(WireJson::Parse(WireJson::Dump(record), again));
}

void ParseAsEveryAnswer(std::string_view text) {
  ParseAs<BaseResponse>(text);
  ParseAs<LoginResponse>(text);
  ParseAs<AccountResponse>(text);
  ParseAs<WithdrawLimitResponseModel>(text);
  ParseAs<WithdrawHistoryResponseModel>(text);
  ParseAs<WithdrawResponseModel>(text);
  ParseAs<GameServerResponse>(text);
  ParseAs<StrategyResponse>(text);
  ParseAs<ODIDResponse>(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks how the rest arrives: as sent (ciphertext or plain JSON), or as plain text the
  // fuzzer knows, enciphered here so that the parsers see deciphered answers.
  const std::uint8_t mode = data[0];
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);

  Require(CredentialMask::ForLog(input).size() <= 300 + 32);
  StringCategory::IsBase64String(input);
  if (auto standard = StringCategory::FromURLSafe(input)) StringCategory::URLSafe(*standard);

  if (mode % 2 == 0) {
    ParseAsEveryAnswer(input);
    if (auto plain = AESUtil::Decrypt(input, kKey, kIv)) ParseAsEveryAnswer(*plain);
    if (auto plain = DESUtil::Decrypt(input, kStrategyKey)) {
      ParseAs<StrategyListData>(*plain);
      ParseAs<ODIDData>(*plain);
    }
    return 0;
  }
  const auto aes = AESUtil::Encrypt(input, kKey, kIv);
  Require(aes && AESUtil::Decrypt(*aes, kKey, kIv) == input);
  ParseAsEveryAnswer(*AESUtil::Decrypt(*aes, kKey, kIv));
  const auto des = DESUtil::Encrypt(input, kStrategyKey);
  Require(des && DESUtil::Decrypt(*des, kStrategyKey) == input);
  ParseAs<StrategyListData>(input);
  ParseAs<ODIDData>(input);
  return 0;
}
