// Request build + encipher + sign, and the ciphers against raw EVP calls on the same data.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <memory>
#include <string>

#include "rewardsdk/wire/AESUtil.h"
#include "rewardsdk/wire/Base64.h"
#include "rewardsdk/wire/DESUtil.h"
#include "rewardsdk/wire/StringCategory.h"
#include "rewardsdk/wire/WireJson.h"
#include "rewardsdk/wire/WireQuery.h"
#include "rewardsdk/wire/records/GameServerRequest.h"
#include "rewardsdk/wire/records/WithdrawRequestModel.h"

namespace {

// Benchmark keys only.
const std::string kKey = "0123456789abcdef";
// Key and IV are 16 characters each, as AES-128-CBC needs. The raw EVP benchmarks pass only their
// data pointers, with no length, so a shorter string here would be read past its end.
const std::string kIv = "fedcba9876543210";

// Repeats the alphabet (index 27 gives 'b'), so a given size yields the same text on every run and
// the wrapper and raw benchmarks work on identical data.
std::string Payload(size_t size) {
  std::string text(size, '\0');
  for (size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + i % 26);
  return text;
}

// Called inside the timed loop, so filling these fields and allocating their strings counts
// towards the cost of a request.
GameServerRequest MakeGameRequest() {
  GameServerRequest request;
  request.gameCode = "GameRedEnvelope";
  request.cachedInterstitial = 2;
  request.cachedVideo = 1;
  request.bizAction.productversionname = "0.1";
  request.bizAction.productversioncode = std::to_string(1);
  request.bizAction.channel = "Organic";
  request.bizAction.country_code_client = "US";
  return request;
}

// POST: the record as JSON, its MD5 signature, the AES ciphertext that is sent.
void BM_PostRequestBuildEncipherSign(benchmark::State& state) {
  for (auto _ : state) {
    const GameServerRequest request = MakeGameRequest();
    const std::string body = WireJson::Dump(request);
    // The signature covers the plain JSON, not the ciphertext, so it has to be computed from the
    // same body that is enciphered next.
    const std::string sign = StringCategory::MD5(body);
    auto sent = AESUtil::Encrypt(body, kKey, kIv);
    benchmark::DoNotOptimize(sign);
    benchmark::DoNotOptimize(sent);
  }
}
BENCHMARK(BM_PostRequestBuildEncipherSign);

// GET: the plain query, its signature, the URL-safe ciphertext appended to the URL.
void BM_GetRequestBuildEncipherSign(benchmark::State& state) {
  for (auto _ : state) {
    WithdrawRequestModel request;
    request.assetType = 8;
    const std::string query = WireQuery::Write(request);
    const std::string sign = StringCategory::MD5(query);
    auto url = StringCategory::URLSafe(*AESUtil::Encrypt(query, kKey, kIv));
    benchmark::DoNotOptimize(sign);
    benchmark::DoNotOptimize(url);
  }
}
BENCHMARK(BM_GetRequestBuildEncipherSign);

void BM_AESUtilEncrypt(benchmark::State& state) {
  const std::string data = Payload(static_cast<size_t>(state.range(0)));
  // The payload is built before the loop, leaving only the encryption in the timing.
  for (auto _ : state) benchmark::DoNotOptimize(AESUtil::Encrypt(data, kKey, kIv));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_AESUtilEncrypt)->Arg(1024)->Arg(64 * 1024);

// The same work written directly against EVP: a fetched cipher, one context, CBC with padding, Base64.
void BM_RawEvpEncrypt(benchmark::State& state) {
  const std::string data = Payload(static_cast<size_t>(state.range(0)));
  // Fetched once outside the loop, so the algorithm lookup is not timed; the unique_ptr frees it
  // when the benchmark returns.
  std::unique_ptr<EVP_CIPHER, decltype(&EVP_CIPHER_free)> cipher(EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr),
                                                                 &EVP_CIPHER_free);
  const auto* key = reinterpret_cast<const unsigned char*>(kKey.data());
  const auto* iv = reinterpret_cast<const unsigned char*>(kIv.data());
  for (auto _ : state) {
    // Created and freed in each iteration, so the figure includes the cost of a context per
    // message.
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    // CBC padding adds 1 to 16 bytes, so one spare block is enough: 1024 bytes become 1040.
    std::string ciphertext(data.size() + 16, '\0');
    auto* out = reinterpret_cast<unsigned char*>(ciphertext.data());
    int written = 0;
    int last = 0;
    EVP_EncryptInit_ex2(ctx, cipher.get(), key, iv, nullptr);
    EVP_EncryptUpdate(ctx, out, &written, reinterpret_cast<const unsigned char*>(data.data()),
                      static_cast<int>(data.size()));
    // Writes the padded last block right behind what the update produced; the two counts together
    // are the ciphertext length.
    EVP_EncryptFinal_ex(ctx, out + written, &last);
    EVP_CIPHER_CTX_free(ctx);
    // Four characters for every three bytes, rounded up: 1040 bytes give 347 groups, or 1388
    // characters. EVP_EncodeBlock also writes a closing NUL, which lands on the string's own
    // terminator.
    std::string base64(4 * ((static_cast<size_t>(written + last) + 2) / 3), '\0');
    EVP_EncodeBlock(reinterpret_cast<unsigned char*>(base64.data()), out, written + last);
    benchmark::DoNotOptimize(base64);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_RawEvpEncrypt)->Arg(1024)->Arg(64 * 1024);

void BM_AESUtilDecrypt(benchmark::State& state) {
  const std::string text = *AESUtil::Encrypt(Payload(static_cast<size_t>(state.range(0))), kKey, kIv);
  for (auto _ : state) benchmark::DoNotOptimize(AESUtil::Decrypt(text, kKey, kIv));
  // Counts the plaintext size rather than the longer Base64 input, so the rates compare directly
  // with those for encryption.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_AESUtilDecrypt)->Arg(1024)->Arg(64 * 1024);

void BM_RawEvpDecrypt(benchmark::State& state) {
  // Takes its input from AESUtil, so both decrypt benchmarks start from the same Base64 text.
  const std::string text = *AESUtil::Encrypt(Payload(static_cast<size_t>(state.range(0))), kKey, kIv);
  std::unique_ptr<EVP_CIPHER, decltype(&EVP_CIPHER_free)> cipher(EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr),
                                                                 &EVP_CIPHER_free);
  const auto* key = reinterpret_cast<const unsigned char*>(kKey.data());
  const auto* iv = reinterpret_cast<const unsigned char*>(kIv.data());
  for (auto _ : state) {
    std::string bytes(3 * (text.size() / 4), '\0');
    const int decoded = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                        reinterpret_cast<const unsigned char*>(text.data()),
                                        static_cast<int>(text.size()));
    // EVP_DecodeBlock counts the '=' places as zero bytes, so they are subtracted before
    // decrypting. For 1024 bytes of plaintext, 1388 characters decode to 1041 with one '=',
    // leaving 1040, a whole number of 16-byte blocks.
    const int padding = text.size() > 1 && text[text.size() - 2] == '=' ? 2 : text.back() == '=' ? 1 : 0;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    std::string plain(bytes.size(), '\0');
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    int written = 0;
    int last = 0;
    EVP_DecryptInit_ex2(ctx, cipher.get(), key, iv, nullptr);
    EVP_DecryptUpdate(ctx, out, &written, reinterpret_cast<const unsigned char*>(bytes.data()), decoded - padding);
    EVP_DecryptFinal_ex(ctx, out + written, &last);
    EVP_CIPHER_CTX_free(ctx);
    // The final call drops the CBC padding, so the text shrinks from the buffer's 1041 bytes to
    // the original 1024.
    plain.resize(static_cast<size_t>(written + last));
    benchmark::DoNotOptimize(plain);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_RawEvpDecrypt)->Arg(1024)->Arg(64 * 1024);

// The strategy record: DES over a JSON text of about a kilobyte, as each strategy request enciphers it.
void BM_DESUtilEncrypt(benchmark::State& state) {
  // The size is fixed, so this benchmark takes no argument; the byte count reported below must
  // change along with it.
  const std::string data = Payload(1024);
  for (auto _ : state) benchmark::DoNotOptimize(DESUtil::Encrypt(data, "a8848bf5"));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 1024);
}
BENCHMARK(BM_DESUtilEncrypt);

}  // namespace

// Supplies main, which runs the benchmarks registered by the BENCHMARK lines above.
BENCHMARK_MAIN();
