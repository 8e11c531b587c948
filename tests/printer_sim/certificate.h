// The simulator's own HTTPS certificate: a new key and a self-signed certificate for the address it
// listens on, made with OpenSSL each time a simulator starts.
#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <string>

namespace printer_sim {

struct FreeX509 {
    void operator()(X509* x) const { X509_free(x); }
};
struct FreeKey {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};

struct OwnCertificate {
    std::unique_ptr<EVP_PKEY, FreeKey> key;
    std::unique_ptr<X509, FreeX509> certificate;
    std::string der;
};

// Throws std::runtime_error when OpenSSL cannot make one. Issued by `issuer`, or by itself.
OwnCertificate make_certificate(const std::string& ip, const OwnCertificate* issuer = nullptr);

// The authority of Model::certificate_from_authority: one for the whole process, made at first use.
const OwnCertificate& test_authority();

}  // namespace printer_sim
