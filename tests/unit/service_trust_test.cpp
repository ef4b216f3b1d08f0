/*
 * Checks chainTrustedForHost against certificates minted in memory with OpenSSL. The function
 * takes a PEM CA text, a chain of DER certificates with the leaf first, and a host. issue creates
 * a self-signed CA or a server leaf signed by a given issuer, and pem and der encode them in the
 * two forms the function takes. The cases show that trust needs a leaf, not the CA itself, signed
 * by the given CA and with alternative names matching the host by type. Each bad input shown
 * answers false rather than throwing.
 */
#include "app/service_trust.h"

#include <gtest/gtest.h>
#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

using orvane::app::chainTrustedForHost;

namespace {

// Lets unique_ptr free OpenSSL keys and certificates with their own free functions.
struct KeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertDeleter {
    void operator()(X509* cert) const { X509_free(cert); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyDeleter>;
using Cert = std::unique_ptr<X509, CertDeleter>;

// Keeps a certificate together with the key that signs certificates issued from it.
struct Issued {
    Key key;
    Cert cert;
};

// Builds one extension from config text, with a context naming issuer and subject, then adds it.
// X509_add_ext stores its own copy, so the built one is freed here. ASSERT_NE can be used because
// the function returns void.
void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    ASSERT_NE(extension, nullptr) << value;
    X509_add_ext(cert, extension, -1);
    X509_EXTENSION_free(extension);
}

// A certificate signed by `issuer` (self-signed when null); `altNames` like "IP:127.0.0.1".
Issued issue(const char* commonName, const Issued* issuer, const char* altNames, long serial) {
    // A fresh P-256 key for every certificate, CA or leaf.
    Issued out{Key(EVP_EC_gen("P-256")), Cert(X509_new())};
    X509* cert = out.cert.get();
    // Version value 2 means X.509 v3, which the extensions added below need.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
    // Valid from a minute ago for an hour, so a small clock difference cannot make a fresh
    // certificate not yet valid.
    X509_gmtime_adj(X509_getm_notBefore(cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, out.key.get());
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    // With no issuer, the certificate names and signs itself, making it self-signed.
    X509* signer = issuer ? issuer->cert.get() : cert;
    X509_set_issuer_name(cert, X509_get_subject_name(signer));
    // Leaves get CA:FALSE, the host names and server-auth usage; without alt names the certificate
    // is a CA allowed to sign certificates and revocation lists.
    if (altNames) {
        addExtension(cert, signer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(cert, signer, NID_subject_alt_name, altNames);
        addExtension(cert, signer, NID_ext_key_usage, "serverAuth");
    } else {
        addExtension(cert, signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    }
    X509_sign(cert, issuer ? issuer->key.get() : out.key.get(), EVP_sha256());
    return out;
}

// Copies the PEM text out of the memory BIO before freeing it, since the pointer from
// BIO_get_mem_data belongs to the BIO.
std::string pem(const Issued& issued) {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, issued.cert.get());
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    std::string text(data, static_cast<std::size_t>(size));
    BIO_free(bio);
    return text;
}

// Given a null pointer, i2d_X509 allocates the buffer itself; the bytes are copied out and the
// buffer is released with OPENSSL_free.
std::string der(const Issued& issued) {
    unsigned char* data = nullptr;
    const int size = i2d_X509(issued.cert.get(), &data);
    std::string bytes(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size));
    OPENSSL_free(data);
    return bytes;
}

} // namespace

TEST(ServiceTrust, AcceptsOnlyAChainFromTheBuiltInCaThatNamesTheServiceHost) {
    const Issued ca = issue("Service CA", nullptr, nullptr, 1);
    const Issued otherCa = issue("Other CA", nullptr, nullptr, 2);
    const Issued leaf = issue("127.0.0.1", &ca, "IP:127.0.0.1,DNS:localhost", 3);
    const Issued named = issue("monitor.example.com", &ca, "DNS:monitor.example.com", 4);
    const Issued foreign = issue("127.0.0.1", &otherCa, "IP:127.0.0.1", 5);
    const std::string caPem = pem(ca);

    struct Case {
        const char* what;
        std::vector<std::string> chain;
        const char* host;
        bool trusted;
    };
    const Case cases[] = {
        {"leaf for the IP address", {der(leaf)}, "127.0.0.1", true},
        {"leaf for the DNS name", {der(leaf)}, "localhost", true},
        {"leaf with the CA sent along", {der(leaf), der(ca)}, "127.0.0.1", true},
        {"named leaf", {der(named)}, "monitor.example.com", true},
        {"another host", {der(leaf)}, "127.0.0.2", false},
        {"another name", {der(named)}, "evil.example.com", false},
        {"IP host against a DNS-only leaf", {der(named)}, "127.0.0.1", false},
        {"another CA's leaf", {der(foreign)}, "127.0.0.1", false},
        {"another CA's leaf with that CA sent along",
         {der(foreign), der(otherCa)},
         "127.0.0.1",
         false},
        {"the CA itself as the leaf", {der(ca)}, "127.0.0.1", false},
        {"garbage", {"not a certificate"}, "127.0.0.1", false},
        {"empty chain", {}, "127.0.0.1", false},
        {"empty host", {der(leaf)}, "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(chainTrustedForHost(caPem, c.chain, c.host), c.trusted) << c.what;
    }
    // An empty or truncated CA text answers false instead of trusting anything.
    EXPECT_FALSE(chainTrustedForHost("", {der(leaf)}, "127.0.0.1")) << "no CA built in";
    EXPECT_FALSE(chainTrustedForHost("-----BEGIN CERTIFICATE-----\nxx\n", {der(leaf)}, "127.0.0.1"))
        << "broken CA text";
}
