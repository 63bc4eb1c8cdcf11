/*
 * Fixes the exact text that request records turn into, as JSON and as a query string, and how
 * response text is read back into records. Writing is compared character by character, because
 * order, nulls and number forms are part of the expected output. Reading is more tolerant about
 * key case, unknown keys and nulls, but a value that does not fit its field makes the whole read
 * fail with an error that names the place. The records tell the writers which members are fields
 * and which are properties, and the query form leaves the fields out.
 */
#include <gtest/gtest.h>

#include <string>

#include "rewardsdk/wire/WireJson.h"
#include "rewardsdk/wire/WireQuery.h"
#include "rewardsdk/wire/records/AssetsRequestModel.h"
#include "rewardsdk/wire/records/GameServerRequest.h"
#include "rewardsdk/wire/records/GameServerResponse.h"
#include "rewardsdk/wire/records/LoginRequestModel.h"
#include "rewardsdk/wire/records/LoginResponse.h"
#include "rewardsdk/wire/records/StrategyDataBody.h"
#include "rewardsdk/wire/records/WithdrawHistoryResponseModel.h"
#include "rewardsdk/wire/records/WithdrawRequestModel.h"

namespace {

TEST(WireJsonTest, FieldsComeFirstAbsentValuesAreNullAndRandomIsLast) {
  // The members are assigned in another order than they are expected in, so the output order must
  // come from the record's declaration. Those left unset, such as gaid, still appear, as null.
  LoginRequestModel login;
  login.random = "77";
  login.appkey = "app";
  login.idfa = "abcdabcdcdef";
  login.timezone = "GMT+08:00";
  login.country = "US";
  EXPECT_EQ(WireJson::Dump(login),
            R"({"country":"US","appkey":"app","gaid":null,"aid":null,"timezone":"GMT+08:00","idfa":"abcdabcdcdef",)"
            R"("platform":null,"random":"77"})");
}

TEST(WireJsonTest, PropertiesOfARecordSerialiseInDeclarationOrderWithShortFloats) {
  WithdrawRequestModel withdraw;
  withdraw.random = "5";
  withdraw.assetType = 8;
  withdraw.paymentTypeCode = "PayPal";
  withdraw.paymentAccount = "a@b.co";
  // Widened to a double this float is about 0.10000000149; the writer must give the shortest text
  // that reads back as the same float.
  withdraw.paymentAmount = 0.1f;
  EXPECT_EQ(WireJson::Dump(withdraw),
            R"({"assetType":8,"paymentTypeCode":"PayPal","paymentAccount":"a@b.co","paymentAmount":0.1,"random":"5"})");
}

TEST(WireJsonTest, NestedRecordsAndNullExtensions) {
  // Unset members keep their defaults in the output: numbers 0, flags false, the nested record's
  // texts empty, and the extensions and stat null.
  GameServerRequest request;
  request.random = "1";
  request.gameCode = "GameRedEnvelope";
  request.cachedVideo = 2;
  request.bizAction.channel = "Organic";
  request.bizAction.is_vpn = true;
  EXPECT_EQ(WireJson::Dump(request),
            R"({"gameCode":"GameRedEnvelope","cachedInterstitial":0,"cachedVideo":2,"cachedNative":0,)"
            R"("bizAction":{"productversionname":"","productversioncode":"","channel":"Organic",)"
            R"("country_code_client":"","white_list":"","is_root":false,"is_agency":false,"is_debug":false,)"
            R"("is_vpn":true},"extensions":null,"stat":null,"random":"1"})");
}

TEST(WireJsonTest, MapsKeepInsertionOrderAndReplaceInPlace) {
  StrategyDataBody body;
  body.biz_action["zeta"] = "1";
  body.biz_action["alpha"] = "2";
  // Assigning to an existing key changes its value but not its place, so "zeta" stays ahead of
  // "alpha" with the value 3.
  body.biz_action["zeta"] = "3";
  const auto json = WireJson::ToJson(body);
  EXPECT_EQ(wire_detail::DumpCompact(json["biz_action"]), R"({"zeta":"3","alpha":"2"})");
}

TEST(WireQueryTest, OnlyPropertiesEachEndingInAmpersand) {
  struct Case {
    std::string query;
    std::string expected;
  };
  AssetsRequestModel assets;
  assets.random = "123";
  assets.currencies = "";
  // The unset texts are written as a name with nothing after the equals sign, just as the empty
  // currencies above, so the query form does not tell absent from empty.
  WithdrawRequestModel list;
  list.random = "9";
  list.assetType = 8;
  LoginRequestModel login;  // fields only: nothing but random
  login.random = "4";
  // A field, not a property: it appears in the JSON form of this record but must be missing from
  // the query.
  login.appkey = "app";
  const Case cases[] = {
      {WireQuery::Write(assets), "currencies=&random=123&"},
      {WireQuery::Write(list), "assetType=8&paymentTypeCode=&paymentAccount=&paymentAmount=0&random=9&"},
      {WireQuery::Write(login), "random=4&"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.query, c.expected);
}

TEST(WireQueryTest, ReadsBackWhatItWrote) {
  WithdrawRequestModel read;
  ASSERT_TRUE(WireQuery::Read("assetType=8&paymentTypeCode=PayPal&paymentAccount=&paymentAmount=2.5&random=9&", read));
  EXPECT_EQ(read.assetType, 8);
  EXPECT_EQ(read.paymentTypeCode, "PayPal");
  // An empty value is read as absent, the counterpart of how absent texts are written.
  EXPECT_FALSE(read.paymentAccount.has_value());
  EXPECT_FLOAT_EQ(read.paymentAmount, 2.5f);
  EXPECT_EQ(read.random, "9");
  std::string error;
  EXPECT_FALSE(WireQuery::Read("assetType=eight&", read, &error));
  EXPECT_NE(error.find("assetType"), std::string::npos);
  // The largest finite float is about 3.4028e38, so 1e39 is refused rather than stored as
  // infinity, while 3.4e38 below still fits.
  EXPECT_FALSE(WireQuery::Read("paymentAmount=1e39&", read, &error));
  EXPECT_NE(error.find("paymentAmount"), std::string::npos);
  EXPECT_TRUE(WireQuery::Read("paymentAmount=3.4e38&", read)) << "the largest floats still read";
}

TEST(WireJsonTest, ParseMatchesKeysRegardlessOfCaseAndKeepsDefaultsForNulls) {
  LoginResponse response;
  // "CODE" and "Msg" find the members code and msg, "extra" matches none and is skipped, and the
  // null age keeps its default of 0. The amount arrives as quoted text and is still read as a
  // number.
  ASSERT_TRUE(WireJson::Parse(R"({"CODE":0,"Msg":"ok","msgDetail":null,"extra":[1,2],)"
                              R"("data":{"Token":"t1","uk":"u9","userInfo":{"uid":"42","age":null,)"
                              R"("balanceInfos":[{"assetType":8,"amount":"1.5"}]}}})",
                              response));
  EXPECT_EQ(response.code, 0);
  EXPECT_EQ(response.msg, "ok");
  ASSERT_TRUE(response.data.has_value());
  EXPECT_EQ(response.data->token, "t1");
  ASSERT_TRUE(response.data->userInfo.has_value());
  EXPECT_EQ(response.data->userInfo->uid, "42");
  EXPECT_EQ(response.data->userInfo->age, 0);
  ASSERT_EQ(response.data->userInfo->balanceInfos.size(), 1u);
  EXPECT_FLOAT_EQ(response.data->userInfo->balanceInfos[0].amount, 1.5f);
}

TEST(WireJsonTest, AbsentPayloadStaysAbsent) {
  GameServerResponse response;
  // An explicit null and, further down, a missing key both leave the payload empty, so callers
  // have a single condition to test even when the code is 0.
  ASSERT_TRUE(WireJson::Parse(R"({"code":0,"data":null})", response));
  EXPECT_FALSE(response.data.has_value());
  WithdrawHistoryResponseModel history;
  ASSERT_TRUE(WireJson::Parse(R"({"code":3})", history));
  EXPECT_EQ(history.code, 3);
  EXPECT_FALSE(history.data.has_value());
}

TEST(WireJsonTest, ParseFailsWithAReasonForTextThatIsNotTheRecord) {
  struct Case {
    const char* text;
    const char* reason;
  } cases[] = {
      {"not json", "not JSON"},
      {"[1,2]", "not a JSON object"},
      {R"({"code":"five"})", "code"},
      {R"({"code":5000000000})", "code"},
      {R"({"code":0,"data":{"list":{"a":1}}})", "data.list"},
      {R"({"code":0,"data":{"list":[{"billStatus":[]}]}})", "data.list[0].billStatus"},
      // Out of a float's range: refused like an out-of-range whole number, not read as infinity.
      {R"({"code":0,"data":{"list":[{"amount":1e39}]}})", "data.list[0].amount"},
      {R"({"code":0,"data":{"list":[{"amount":-1e39}]}})", "data.list[0].amount"},
      {R"({"code":0,"data":{"list":[{"amount":"1e39"}]}})", "data.list[0].amount"},
      {R"({"code":0,"data":{"list":[{"coinAmount":1e400}]}})", "not JSON"},  // beyond even a double
  };
  for (const Case& c : cases) {
    // A fresh record and error text for each case keep the result of one from showing up in the
    // next.
    WithdrawHistoryResponseModel record;
    std::string error;
    EXPECT_FALSE(WireJson::Parse(c.text, record, &error)) << c.text;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

}  // namespace
