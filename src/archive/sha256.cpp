/*
 * Computes SHA-256 digests through OpenSSL's EVP interface and renders them as lower-case hex. A
 * Sha256 object owns one EVP context that its constructor initialises. The calls must go in order:
 * construct, any number of update calls, then a single finishHex. sha256Hex runs that sequence
 * once over one span.
 */
#include "sha256.h"

#include <array>
#include <openssl/evp.h>
#include <stdexcept>

namespace orvane::archive {

namespace {

void check(int status) {
    if (status != 1) {
        throw std::runtime_error("sha-256 digest failed");
    }
}

std::string hexOf(const unsigned char* digest, unsigned int length) {
    constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(length * 2U);
    for (unsigned int i = 0; i < length; ++i) {
        // The high nibble comes first, so the byte 0x3A becomes "3a".
        hex += digits[digest[i] >> 4U];
        hex += digits[digest[i] & 0x0FU];
    }
    return hex;
}

} // namespace

std::string sha256Hex(std::span<const std::uint8_t> bytes) {
    Sha256 digest;
    digest.update(bytes);
    return digest.finishHex();
}

void Sha256::Free::operator()(evp_md_ctx_st* context) const {
    EVP_MD_CTX_free(context);
}

Sha256::Sha256() : context_(EVP_MD_CTX_new()) {
    if (!context_) {
        throw std::runtime_error("sha-256 digest failed");
    }
    // Any OpenSSL status other than 1 becomes a runtime_error through check.
    check(EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr));
}

void Sha256::update(std::span<const std::uint8_t> bytes) {
    check(EVP_DigestUpdate(context_.get(), bytes.data(), bytes.size()));
}

std::string Sha256::finishHex() {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    check(EVP_DigestFinal_ex(context_.get(), digest.data(), &length));
    return hexOf(digest.data(), length);
}

} // namespace orvane::archive
