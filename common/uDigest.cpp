#include "uDigest.h"

#include <openssl/evp.h>

#include <memory>

namespace {

QByteArray digest(const EVP_MD *md, const QByteArray &data)
{
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (!ctx || EVP_DigestInit_ex(ctx.get(), md, nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), data.constData(), size_t(data.size())) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), out, &len) != 1)
        return QByteArray(); // only on allocation failure; callers then compare against nothing
    return QByteArray(reinterpret_cast<const char *>(out), int(len));
}

} // namespace

QByteArray Sha1(const QByteArray &data) { return digest(EVP_sha1(), data); }
QByteArray Md5(const QByteArray &data) { return digest(EVP_md5(), data); }
