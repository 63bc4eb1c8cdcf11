/*
 * Runs an OpenSSL cipher over a complete buffer in one call, in either direction, with the context
 * released on every return path. Only the data pointers of `key` and `iv` reach OpenSSL, so both
 * must hold as many bytes as the chosen cipher reads.
 */
#include "rewardsdk/wire/internal/EvpCipher.h"

#include <memory>

namespace rewardsdk::internal {
namespace {

struct ContextFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

const unsigned char* Bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

}  // namespace

std::optional<std::string> RunCipher(const EVP_CIPHER* cipher, bool encrypt, std::string_view input,
                                     std::string_view key, std::optional<std::string_view> iv) {
  std::unique_ptr<EVP_CIPHER_CTX, ContextFree> ctx(EVP_CIPHER_CTX_new());
  if (!ctx || EVP_CipherInit_ex2(ctx.get(), cipher, Bytes(key), iv ? Bytes(*iv) : nullptr, encrypt ? 1 : 0,
                                 nullptr) != 1)
    return std::nullopt;
  // Padding can add up to one block: 16 bytes under a 16-byte block cipher encrypt to 32.
  std::string out(input.size() + static_cast<size_t>(EVP_CIPHER_get_block_size(cipher)), '\0');
  int written = 0;
  int last = 0;
  auto* dest = reinterpret_cast<unsigned char*>(out.data());
  // The final call writes behind the update's output and is where broken padding shows up when
  // decrypting.
  if (EVP_CipherUpdate(ctx.get(), dest, &written, Bytes(input), static_cast<int>(input.size())) != 1 ||
      EVP_CipherFinal_ex(ctx.get(), dest + written, &last) != 1)
    return std::nullopt;
  out.resize(static_cast<size_t>(written + last));
  return out;
}

}  // namespace rewardsdk::internal
