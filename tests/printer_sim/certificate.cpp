#include "printer_sim/certificate.h"

#include <openssl/ec.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

#include <stdexcept>

namespace printer_sim {

namespace {

void expect(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("printer simulator cannot make its certificate: ") + what);
}

}  // namespace

OwnCertificate make_certificate(const std::string& ip) {
    OwnCertificate own;
    // P-256: made in a millisecond, where an RSA key takes a tenth of a second.
    own.key.reset(EVP_EC_gen("P-256"));
    expect(own.key != nullptr, "key");
    own.certificate.reset(X509_new());
    X509* cert = own.certificate.get();
    expect(cert != nullptr, "certificate");
    unsigned char serial[8];
    expect(RAND_bytes(serial, sizeof serial) == 1, "serial");
    serial[0] &= 0x7F;
    BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
    expect(number && BN_to_ASN1_INTEGER(number, X509_get_serialNumber(cert)), "serial");
    BN_free(number);
    X509_set_version(cert, 2);
    X509_gmtime_adj(X509_getm_notBefore(cert), -24 * 3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 365L * 24 * 3600);
    X509_set_pubkey(cert, own.key.get());
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("RICOH"), -1,
                               -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>("RICOH MP C3004 (모의 복합기)"), -1, -1,
                               0);
    X509_set_issuer_name(cert, name);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
    const std::string alt_name = "IP:" + ip;
    X509_EXTENSION* extension =
        X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, alt_name.c_str());
    expect(extension != nullptr, "subjectAltName");
    X509_add_ext(cert, extension, -1);
    X509_EXTENSION_free(extension);
    expect(X509_sign(cert, own.key.get(), EVP_sha256()) > 0, "signature");
    unsigned char* der = nullptr;
    const int size = i2d_X509(cert, &der);
    expect(size > 0, "DER");
    own.der.assign(reinterpret_cast<const char*>(der), static_cast<std::size_t>(size));
    OPENSSL_free(der);
    return own;
}

}  // namespace printer_sim
