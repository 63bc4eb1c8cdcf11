/*
 * Enciphers short texts with DES in ECB mode and wraps the result as Base64 over hex digits;
 * decryption undoes the same layers in reverse. Both directions get a checked cipher first and
 * then share Run, and each failing step ends in nullopt. The cipher comes from one OpenSSL library
 * context that is set up on first use, and Md5Hex works without it.
 */
#include "rewardsdk/net/DESUtil.h"

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <memory>

#include "engine/log/Log.h"
#include "rewardsdk/net/Base64.h"
#include "rewardsdk/net/Hex.h"

namespace {

struct ContextFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

// Loaded once for the process and kept; a library context of its own keeps the legacy algorithms out of
// everything else that uses OpenSSL (TLS, the default context's fetches).
class LegacyDes {
 public:
  // The default provider is loaded by name because loading any provider explicitly turns off
  // OpenSSL's automatic fallback to it. If a step fails, m_cipher stays null, which is how the
  // failure is reported.
  LegacyDes() {
    m_ctx = OSSL_LIB_CTX_new();
    if (!m_ctx) return;
    m_legacy = OSSL_PROVIDER_load(m_ctx, "legacy");
    m_default = OSSL_PROVIDER_load(m_ctx, "default");
    if (m_legacy && m_default) m_cipher = EVP_CIPHER_fetch(m_ctx, "DES-ECB", nullptr);
  }
  ~LegacyDes() {
    // The cipher goes first, then the providers, then the context they were loaded into.
    EVP_CIPHER_free(m_cipher);
    if (m_default) OSSL_PROVIDER_unload(m_default);
    if (m_legacy) OSSL_PROVIDER_unload(m_legacy);
    OSSL_LIB_CTX_free(m_ctx);
  }
  LegacyDes(const LegacyDes&) = delete;
  LegacyDes& operator=(const LegacyDes&) = delete;
  const EVP_CIPHER* cipher() const { return m_cipher; }

 private:
  OSSL_LIB_CTX* m_ctx = nullptr;
  OSSL_PROVIDER* m_legacy = nullptr;
  OSSL_PROVIDER* m_default = nullptr;
  EVP_CIPHER* m_cipher = nullptr;
};

const EVP_CIPHER* DesCipher() {
  // Set up once, even with several threads calling; a failed load is remembered too and not tried
  // again.
  static const LegacyDes des;
  return des.cipher();
}

const EVP_CIPHER* CheckedCipher(std::string_view key) {
  const EVP_CIPHER* cipher = DesCipher();
  if (!cipher) {
    engine::log::Error("DES is unavailable: OpenSSL's legacy provider (ossl-modules/legacy.so) cannot be loaded");
    return nullptr;
  }
  // OpenSSL gets the key as a bare pointer without a length and reads 8 bytes, so a shorter key
  // would be read past its end.
  if (key.size() != 8) {
    engine::log::Error("DES key has {} bytes; it needs 8", key.size());
    return nullptr;
  }
  return cipher;
}

const unsigned char* Bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

std::optional<std::string> Run(const EVP_CIPHER* cipher, bool encrypt, std::string_view input, std::string_view key) {
  std::unique_ptr<EVP_CIPHER_CTX, ContextFree> ctx(EVP_CIPHER_CTX_new());
  // ECB takes no initialisation vector, hence the null argument after the key.
  if (!ctx || EVP_CipherInit_ex2(ctx.get(), cipher, Bytes(key), nullptr, encrypt ? 1 : 0, nullptr) != 1)
    return std::nullopt;
  // Padding adds 1 to 8 bytes: 5 bytes become 8, and 8 become 16, so one extra block is enough.
  std::string out(input.size() + 8, '\0');
  int written = 0;
  int last = 0;
  auto* dest = reinterpret_cast<unsigned char*>(out.data());
  // When deciphering, the final step checks the padding and fails on input that is not whole
  // blocks.
  if (EVP_CipherUpdate(ctx.get(), dest, &written, Bytes(input), static_cast<int>(input.size())) != 1 ||
      EVP_CipherFinal_ex(ctx.get(), dest + written, &last) != 1)
    return std::nullopt;
  out.resize(static_cast<size_t>(written + last));
  return out;
}

}  // namespace

std::string DESUtil::Md5Hex(std::string_view data) {
  unsigned char digest[EVP_MAX_MD_SIZE] = {};
  unsigned int size = 0;
  EVP_Digest(data.data(), data.size(), digest, &size, EVP_md5(), nullptr);
  return Hex::Encode(std::string_view(reinterpret_cast<const char*>(digest), size));
}

bool DESUtil::Available() { return DesCipher() != nullptr; }

std::optional<std::string> DESUtil::Encrypt(std::string_view pToEncrypt, std::string_view sKey) {
  const EVP_CIPHER* cipher = CheckedCipher(sKey);
  if (!cipher) return std::nullopt;
  auto ciphertext = Run(cipher, true, pToEncrypt, sKey);
  if (!ciphertext) return std::nullopt;
  // A 5-byte text gives 8 cipher bytes, 16 hex digits and 24 Base64 characters.
  return Base64::Encode(Hex::Encode(*ciphertext));
}

std::optional<std::string> DESUtil::Decrypt(std::string_view code, std::string_view sKey) {
  const EVP_CIPHER* cipher = CheckedCipher(sKey);
  if (!cipher) return std::nullopt;
  auto hex = Base64::Decode(code);
  if (!hex) return std::nullopt;
  auto ciphertext = Hex::Decode(*hex);
  if (!ciphertext) return std::nullopt;
  return Run(cipher, false, *ciphertext, sKey);
}
