#pragma once
// One whole-buffer run of an OpenSSL cipher (padding included), shared by the AES and DES helpers.
#include <openssl/evp.h>

#include <optional>
#include <string>
#include <string_view>

namespace rewardsdk::internal {

// Nothing when the cipher cannot be set up or the input does not decipher (a wrong key, broken padding).
std::optional<std::string> RunCipher(const EVP_CIPHER* cipher, bool encrypt, std::string_view input,
                                     std::string_view key, std::optional<std::string_view> iv);

}  // namespace rewardsdk::internal
