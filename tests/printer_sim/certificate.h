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

// Throws std::runtime_error when OpenSSL cannot make one.
OwnCertificate make_certificate(const std::string& ip);

}  // namespace printer_sim
