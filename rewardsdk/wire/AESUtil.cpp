/*
 * Turns text into Base64 AES-CBC ciphertext and back. Both directions first pass through one
 * check, which picks the cipher from the key's length and refuses a wrong IV size, and only then
 * reach RunCipher. Base64 is applied last when encrypting and undone first when decrypting. The
 * fetched ciphers are shared by all calls for the life of the process.
 */
#include "rewardsdk/wire/AESUtil.h"

#include <openssl/evp.h>

#include <memory>

#include "engine/log/Log.h"
#include "rewardsdk/wire/Base64.h"
#include "rewardsdk/wire/internal/EvpCipher.h"

namespace {

struct CipherFree {
  void operator()(EVP_CIPHER* c) const { EVP_CIPHER_free(c); }
};
// Fetched once: an implicit fetch on every call costs a provider lookup.
const EVP_CIPHER* CipherForKey(size_t keySize) {
  static const std::unique_ptr<EVP_CIPHER, CipherFree> aes128(EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr));
  static const std::unique_ptr<EVP_CIPHER, CipherFree> aes192(EVP_CIPHER_fetch(nullptr, "AES-192-CBC", nullptr));
  static const std::unique_ptr<EVP_CIPHER, CipherFree> aes256(EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr));
  switch (keySize) {
    // Sizes count bytes, not bits: a key text of 32 bytes selects AES-256.
    case 16: return aes128.get();
    case 24: return aes192.get();
    case 32: return aes256.get();
    default: return nullptr;
  }
}

// OpenSSL takes the key and IV as bare pointers without lengths, so both sizes must be settled
// before RunCipher; a short one could be read past its end.
const EVP_CIPHER* CheckedCipher(std::string_view password, std::string_view iv) {
  const EVP_CIPHER* cipher = CipherForKey(password.size());
  if (!cipher) {
    engine::log::Error("AES key has {} bytes; it needs 16, 24 or 32", password.size());
    return nullptr;
  }
  if (iv.size() != 16) {
    engine::log::Error("AES IV has {} bytes; it needs 16", iv.size());
    return nullptr;
  }
  return cipher;
}

}  // namespace

std::optional<std::string> AESUtil::Encrypt(std::string_view text, std::string_view password, std::string_view iv) {
  const EVP_CIPHER* cipher = CheckedCipher(password, iv);
  if (!cipher) return std::nullopt;
  auto ciphertext = rewardsdk::internal::RunCipher(cipher, true, text, password, iv);
  if (!ciphertext) return std::nullopt;
  return Base64::Encode(*ciphertext);
}

std::optional<std::string> AESUtil::Decrypt(std::string_view text, std::string_view password, std::string_view iv) {
  const EVP_CIPHER* cipher = CheckedCipher(password, iv);
  if (!cipher) return std::nullopt;
  auto ciphertext = Base64::Decode(text);
  if (!ciphertext) return std::nullopt;
  return rewardsdk::internal::RunCipher(cipher, false, *ciphertext, password, iv);
}
