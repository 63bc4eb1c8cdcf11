/*
 * Computes MD5 digests as hex and runs DES-ECB over texts. Encrypting goes from cipher bytes to
 * hex to Base64; decrypting undoes these in reverse and gives nothing at the first stage that
 * fails. Both take their cipher from one object, built on first use, that owns a private OpenSSL
 * context. Md5Hex does not touch that object.
 */
#include "rewardsdk/wire/DESUtil.h"

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <memory>

#include "engine/log/Log.h"
#include "rewardsdk/wire/Base64.h"
#include "rewardsdk/wire/Hex.h"
#include "rewardsdk/wire/internal/EvpCipher.h"

namespace {

// Loaded once for the process and kept; a library context of its own keeps the legacy algorithms out of
// everything else that uses OpenSSL (TLS, the default context's fetches).
class LegacyDes {
 public:
  // Loading a provider explicitly stops OpenSSL from adding the default one by itself, so both are
  // loaded. Any failed step leaves m_cipher null, which DesCipher passes on as DES being
  // unavailable.
  LegacyDes() {
    m_ctx = OSSL_LIB_CTX_new();
    if (!m_ctx) return;
    m_legacy = OSSL_PROVIDER_load(m_ctx, "legacy");
    m_default = OSSL_PROVIDER_load(m_ctx, "default");
    if (m_legacy && m_default) m_cipher = EVP_CIPHER_fetch(m_ctx, "DES-ECB", nullptr);
  }
  // Release runs in reverse: the cipher comes from a provider, and the providers live in the
  // context. A half-built object, with some members still null, goes through here too.
  ~LegacyDes() {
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
  // A failed load is kept as well, so it is not tried again until the process restarts.
  static const LegacyDes des;
  return des.cipher();
}

const EVP_CIPHER* CheckedCipher(std::string_view key) {
  const EVP_CIPHER* cipher = DesCipher();
  if (!cipher) {
    engine::log::Error("DES is unavailable: OpenSSL's legacy provider (ossl-modules/legacy.so) cannot be loaded");
    return nullptr;
  }
  if (key.size() != 8) {
    engine::log::Error("DES key has {} bytes; it needs 8", key.size());
    return nullptr;
  }
  return cipher;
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
  auto ciphertext = rewardsdk::internal::RunCipher(cipher, true, pToEncrypt, sKey, std::nullopt);
  if (!ciphertext) return std::nullopt;
  // Five bytes of text are padded to 8, become 16 hex digits and then 24 Base64 characters.
  return Base64::Encode(Hex::Encode(*ciphertext));
}

std::optional<std::string> DESUtil::Decrypt(std::string_view code, std::string_view sKey) {
  const EVP_CIPHER* cipher = CheckedCipher(sKey);
  if (!cipher) return std::nullopt;
  auto hex = Base64::Decode(code);
  if (!hex) return std::nullopt;
  auto ciphertext = Hex::Decode(*hex);
  if (!ciphertext) return std::nullopt;
  return rewardsdk::internal::RunCipher(cipher, false, *ciphertext, sKey, std::nullopt);
}
