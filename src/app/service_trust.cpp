/*
 * Decides with OpenSSL whether a server's certificate chain, leaf first in DER, verifies against
 * one PEM certificate authority for a given host name or IP address. Every OpenSSL object is held
 * by a unique_ptr with its matching free function, so each early false return releases what was
 * built.
 */
#include "app/service_trust.h"

#include <memory>
#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

namespace orvane::app {
namespace {

template <auto Free> struct Deleter {
    template <typename T> void operator()(T* p) const { Free(p); }
};
using X509Ptr = std::unique_ptr<X509, Deleter<X509_free>>;
using StorePtr = std::unique_ptr<X509_STORE, Deleter<X509_STORE_free>>;
using ContextPtr = std::unique_ptr<X509_STORE_CTX, Deleter<X509_STORE_CTX_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO_free>>;

void freeChain(STACK_OF(X509) * chain) {
    sk_X509_pop_free(chain, X509_free);
}
using ChainPtr = std::unique_ptr<STACK_OF(X509), Deleter<freeChain>>;

// Returns null when the bytes are not a parseable certificate; d2i_X509 advances only the local
// copy of the pointer.
X509Ptr fromDer(const std::string& der) {
    const auto* data = reinterpret_cast<const unsigned char*>(der.data());
    return X509Ptr(d2i_X509(nullptr, &data, static_cast<long>(der.size())));
}

} // namespace

bool chainTrustedForHost(std::string_view caPem, const std::vector<std::string>& chainDer,
                         std::string_view host) {
    if (caPem.empty() || chainDer.empty() || host.empty()) {
        return false;
    }
    BioPtr bio(BIO_new_mem_buf(caPem.data(), static_cast<int>(caPem.size())));
    X509Ptr ca(bio ? PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    StorePtr store(X509_STORE_new());
    ContextPtr context(X509_STORE_CTX_new());
    ChainPtr untrusted(sk_X509_new_null());
    X509Ptr leaf = fromDer(chainDer.front());
    if (!ca || !store || !context || !untrusted || !leaf ||
        X509_STORE_add_cert(store.get(), ca.get()) != 1) {
        return false;
    }
    // Entries after the leaf become untrusted intermediates; only the PEM certificate is a trust
    // anchor.
    for (std::size_t i = 1; i < chainDer.size(); ++i) {
        X509Ptr intermediate = fromDer(chainDer[i]);
        if (!intermediate || sk_X509_push(untrusted.get(), intermediate.get()) == 0) {
            return false;
        }
        // The stack now owns the certificate and frees it through freeChain, so the unique_ptr
        // gives it up only after a successful push.
        intermediate.release();
    }
    if (X509_STORE_CTX_init(context.get(), store.get(), leaf.get(), untrusted.get()) != 1) {
        return false;
    }
    X509_VERIFY_PARAM* param = X509_STORE_CTX_get0_param(context.get());
    X509_VERIFY_PARAM_set_purpose(param, X509_PURPOSE_SSL_SERVER);
    const std::string name(host);
    // An IP address must match an IP entry of the certificate, a name a DNS entry.
    if (X509_VERIFY_PARAM_set1_ip_asc(param, name.c_str()) != 1 &&
        X509_VERIFY_PARAM_set1_host(param, name.c_str(), name.size()) != 1) {
        return false;
    }
    return X509_verify_cert(context.get()) == 1;
}

} // namespace orvane::app
