/*
 * Computes MD5 through OpenSSL's EVP interface, giving no digest if any step fails, and wipes
 * memory with OpenSSL's own cleanse call.
 */
#include "platform/Md5.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <memory>

namespace platform {
namespace {

struct CtxDeleter {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

}  // namespace

std::optional<Md5Digest> Md5(const void* data, size_t size) {
  std::unique_ptr<EVP_MD_CTX, CtxDeleter> ctx(EVP_MD_CTX_new());
  if (!ctx) return std::nullopt;
  if (EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1) return std::nullopt;
  // Empty input skips the update, so data may be null when size is 0; the result is the digest of
  // no bytes.
  if (size > 0 && EVP_DigestUpdate(ctx.get(), data, size) != 1) return std::nullopt;
  Md5Digest out{};
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(ctx.get(), out.data(), &length) != 1 || length != out.size()) return std::nullopt;
  return out;
}

void WipeSecret(void* data, size_t size) {
  if (data && size) OPENSSL_cleanse(data, size);
}

}  // namespace platform
