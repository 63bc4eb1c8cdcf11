/*
 * Checks the wire ciphers, digests and text encodings against fixed vectors. The cipher tables are
 * run in both directions, each against the stored value, so an error that encryption and
 * decryption share cannot cancel itself out. Functions that can refuse their input return an
 * optional, and the refusal tests expect it to be empty for a malformed text, key or vector.
 * Nothing is shared between the tests except the constant tables and keys.
 */
#include <gtest/gtest.h>

#include <string>

#include "rewardsdk/wire/AESUtil.h"
#include "rewardsdk/wire/Base64.h"
#include "rewardsdk/wire/DESUtil.h"
#include "rewardsdk/wire/StringCategory.h"

// Expected values come from the openssl command line, e.g.
//   printf 'hello' | openssl enc -aes-128-cbc -K <hex of key> -iv <hex of iv> -base64 -A
//   printf 'hello' | openssl enc -des-ecb -K <hex of key> -provider legacy -provider default | xxd -p | base64
namespace {

// Used as 16 raw bytes, not as hex digits, which selects AES-128; the initialisation vector is one
// AES block of 16 bytes.
constexpr const char* kKey = "0123456789abcdef";
constexpr const char* kIv = "fedcba9876543210";

struct AesCase {
  const char* plain;
  const char* key;
  const char* cipher;
};

// Padding fills the last block: "hello" becomes 16 bytes or 24 Base64 characters, while a plain
// text of exactly 16 bytes becomes 32 bytes or 44 characters.
const AesCase kAesCases[] = {
    {"", kKey, "PEks7dlUzDg/PT7pPnKEhA=="},
    {"hello", kKey, "e+3OsGVfOJQQaXifNkYgkQ=="},
    {"random=123456&", kKey, "MrtZYlYFulEYC7nKgvoI0g=="},
    {R"({"appkey":"k","random":"42"})", kKey, "7YZeame0QGAIhAESfvnkvxEutmWJR9VVdH1M1261p8V="},
    {"0123456789ABCDEF", kKey, "cWNtN9G7OrdfnapNuoEaXwufvbFtkCati0UGiIcVggs="},  // a full block gains one
    {"红包 €", kKey, "b57o+cSENQ0cH14G30RxkA=="},
    {"hello", "0123456789abcdef0123456789abcdef", "Q2nyUtEfyLk1S2lwg4e9gQ=="},  // 32-byte key: AES-256
};

TEST(AESUtilTest, MatchesOpensslAndRoundTrips) {
  for (const AesCase& c : kAesCases) {
    SCOPED_TRACE(c.plain);
    EXPECT_EQ(AESUtil::Encrypt(c.plain, c.key, kIv), c.cipher);
    EXPECT_EQ(AESUtil::Decrypt(c.cipher, c.key, kIv), c.plain);
  }
}

// Each case stops at a different step: the Base64 text, the padding, the block size, the key
// length and the vector length. "aGVsbG8=" is proper Base64 but decodes to five bytes.
TEST(AESUtilTest, RefusesWhatCannotBeDeciphered) {
  struct Case {
    const char* text;
    const char* key;
    const char* iv;
  } cases[] = {
      {"not base64!", kKey, kIv},
      {"e+3OsGVfOJQQaXifNkYgkQ==", "fedcba9876543210", kIv},  // wrong key: padding check fails
      {"aGVsbG8=", kKey, kIv},                               // not a whole block
      {"e+3OsGVfOJQQaXifNkYgkQ==", "short", kIv},
      {"e+3OsGVfOJQQaXifNkYgkQ==", kKey, "short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_FALSE(AESUtil::Decrypt(c.text, c.key, c.iv).has_value());
  }
  EXPECT_FALSE(AESUtil::Encrypt("hello", "0123456789", kIv).has_value());
}

// The hex text is the middle layer, kept so that a failure shows whether the cipher or the outer
// Base64 is at fault.
struct DesCase {
  const char* plain;
  const char* hex;
  const char* code;
};

// The second half of the ciphertext of "abcdefgh" equals the whole ciphertext of the empty text.
// Both are one full block of padding, and ECB turns equal blocks into equal output.
const DesCase kDesCases[] = {
    {"hello", "ba16c6a0257125af", "YmExNmM2YTAyNTcxMjVhZg=="},
    // 8 bytes: a whole extra block of padding, 16 hex digits more
    {"abcdefgh", "94d4436bc3b5b693feb959b7d4642fcb", "OTRkNDQzNmJjM2I1YjY5M2ZlYjk1OWI3ZDQ2NDJmY2I="},
    {R"({"odid":"x1"})", "a3364e5bbdeafebb5da6d22ab0af11b2", "YTMzNjRlNWJiZGVhZmViYjVkYTZkMjJhYjBhZjExYjI="},
    {"", "feb959b7d4642fcb", "ZmViOTU5YjdkNDY0MmZjYg=="},
};

TEST(DESUtilTest, IsBase64OverHexOverCiphertextAsOpensslGivesIt) {
  // OpenSSL 3 keeps single DES in its legacy provider. Stopping here gives one clear message
  // instead of a failure for each vector.
  ASSERT_TRUE(DESUtil::Available()) << "OpenSSL's legacy provider is needed for DES";
  for (const DesCase& c : kDesCases) {
    SCOPED_TRACE(c.plain);
    EXPECT_EQ(DESUtil::Encrypt(c.plain, "12345678"), c.code);
    EXPECT_EQ(Base64::Decode(c.code), c.hex);
    EXPECT_EQ(DESUtil::Decrypt(c.code, "12345678"), c.plain);
  }
}

TEST(DESUtilTest, DecryptReadsUpperCaseHexAndIgnoresAnUnpairedDigit) {
  EXPECT_EQ(DESUtil::Decrypt(Base64::Encode("BA16C6A0257125AF"), "12345678"), "hello");
  // Seventeen digits make eight bytes and one digit left over, which is dropped.
  EXPECT_EQ(DESUtil::Decrypt(Base64::Encode("ba16c6a0257125af7"), "12345678"), "hello");
}

TEST(DESUtilTest, RefusesBadKeysAndCodes) {
  // A DES key has to be exactly eight bytes; this one has seven.
  EXPECT_FALSE(DESUtil::Encrypt("hello", "1234567").has_value());
  // The code itself is well formed, so the wrong key shows only in padding that does not come out
  // valid.
  EXPECT_FALSE(DESUtil::Decrypt("YmExNmM2YTAyNTcxMjVhZg==", "87654321").has_value());
  EXPECT_FALSE(DESUtil::Decrypt(Base64::Encode("zz16c6a0257125af"), "12345678").has_value());
  EXPECT_FALSE(DESUtil::Decrypt("%%%%", "12345678").has_value());
}

TEST(Md5Test, TheTwoDigestsDifferOnlyOnEmptyInput) {
  struct Case {
    const char* input;
    const char* digest;
  } cases[] = {
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"random=5&", "a725f435e9084866d959140503f03366"},
      {"红包", "4dfa3b47e701c7581cb8dda9c8eadb6f"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StringCategory::MD5(c.input), c.digest);
    EXPECT_EQ(DESUtil::Md5Hex(c.input), c.digest);
  }
  // The first function answers empty input with an empty text, the second with the standard digest
  // of zero bytes, so the two cannot be swapped where the input may be empty.
  EXPECT_EQ(StringCategory::MD5(""), "");
  EXPECT_EQ(DESUtil::Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(StringCategoryTest, IsBase64String) {
  struct Case {
    const char* text;
    bool base64;
  } cases[] = {
      {"", false},       {"abc", false},     {"  abcd \t", true}, {"abcd====", false}, {"ab==", true},
      {"a===", true},    {"ab=c", false},    {"ab-_", false},     {"e+3OsGVfOJQQaXifNkYgkQ==", true},
      {"{\"code\":0}", false},
  };
  // Blanks at the ends are ignored, the rest must come in groups of four, and up to three padding
  // signs may close it. This is looser than Base64::Decode, which refuses "Y===", so a text that
  // passes here can still fail to decode.
  for (const Case& c : cases) EXPECT_EQ(StringCategory::IsBase64String(c.text), c.base64) << '"' << c.text << '"';
}

TEST(StringCategoryTest, URLSafeDropsPaddingAndSwapsTheTwoSymbols) {
  struct Case {
    const char* base64;
    const char* urlSafe;
  } cases[] = {
      {"PEks7dlUzDg/PT7pPnKEhA==", "PEks7dlUzDg_PT7pPnKEhA"},
      {"e+3OsGVfOJQQaXifNkYgkQ==", "e-3OsGVfOJQQaXifNkYgkQ"},
      {"cWNtN9G7OrdfnapNuoEaXwufvbFtkCati0UGiIcVggs=", "cWNtN9G7OrdfnapNuoEaXwufvbFtkCati0UGiIcVggs"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StringCategory::URLSafe(c.base64), c.urlSafe);
    // The dropped padding is worked out from the length: 22 characters need two signs to reach 24,
    // and 43 need one to reach 44.
    EXPECT_EQ(StringCategory::FromURLSafe(c.urlSafe), c.base64);
  }
  // Three characters are no whole group, and "+" does not belong to the URL-safe alphabet, so
  // neither direction accepts the other's input as it stands.
  EXPECT_FALSE(StringCategory::URLSafe("abc").has_value());
  EXPECT_FALSE(StringCategory::FromURLSafe("ab+c").has_value());
}

TEST(Base64Test, StrictAboutPaddingAndGroups) {
  EXPECT_EQ(Base64::Encode("appkey:secret"), "YXNbq7F6YkLnM6HtgR==");
  EXPECT_EQ(Base64::Decode("YXNbq7F6YkLnM6HtgR=="), "appkey:secret");
  // Line breaks inside the text are skipped before the groups are counted.
  EXPECT_EQ(Base64::Decode("YXNb\nq7F6\r\nYkLnM6HtgR=="), "appkey:secret");
  for (const char* bad : {"YXBwa", "YX=w", "Y===", "YX!w"}) EXPECT_FALSE(Base64::Decode(bad).has_value()) << bad;
}

}  // namespace
