/*
 * Makes keys and X.509 certificates with OpenSSL for the simulator's HTTPS. make builds a P-256
 * key and a version 3 certificate with a random serial, a validity window, a subject and the
 * requested extensions, signs it with the issuer's key or its own, and keeps the DER bytes beside
 * the OpenSSL objects. make_certificate gives a leaf certificate for one IP address, and
 * test_authority gives a CA certificate built once per process in a function-local static. A
 * failure of any checked OpenSSL call throws std::runtime_error through expect.
 */
#include "printer_sim/certificate.h"

#include <openssl/ec.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace printer_sim {

namespace {

// Turns a failed OpenSSL step into std::runtime_error; `what` names the step in the message.
void expect(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("printer simulator cannot make its certificate: ") + what);
}

// X509_add_ext stores a copy, so the extension made from the config text is freed right after; -1
// appends it after those already present.
void add_extension(X509* cert, X509V3_CTX& context, int nid, const std::string& value) {
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    expect(extension != nullptr, "extension");
    X509_add_ext(cert, extension, -1);
    X509_EXTENSION_free(extension);
}

struct Extension {
    int nid;
    std::string value;
};

// A new key and a certificate for it, named `common_name` (and "O=RICOH" for a printer), valid from
// yesterday for a year, with `extensions`, signed by `issuer` or by itself.
OwnCertificate make(const char* common_name, bool printer, const std::vector<Extension>& extensions,
                    const OwnCertificate* issuer) {
    OwnCertificate own;
    // P-256: made in a millisecond, where an RSA key takes a tenth of a second.
    own.key.reset(EVP_EC_gen("P-256"));
    own.certificate.reset(X509_new());
    X509* cert = own.certificate.get();
    expect(own.key && cert, "key");
    // Eight random bytes make the serial; clearing the top bit keeps it positive as an ASN.1
    // INTEGER within eight octets, with no leading zero octet.
    unsigned char serial[8];
    expect(RAND_bytes(serial, sizeof serial) == 1, "serial");
    serial[0] &= 0x7F;
    BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
    expect(number && BN_to_ASN1_INTEGER(number, X509_get_serialNumber(cert)), "serial");
    BN_free(number);
    // The version field counts from zero: 2 is X.509 v3, the version that may carry extensions.
    X509_set_version(cert, 2);
    // notBefore is set 86400 seconds back and notAfter one year ahead of now.
    X509_gmtime_adj(X509_getm_notBefore(cert), -24 * 3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 365L * 24 * 3600);
    X509_set_pubkey(cert, own.key.get());
    X509_NAME* name = X509_get_subject_name(cert);
    const auto text = [](const char* utf8) { return reinterpret_cast<const unsigned char*>(utf8); };
    if (printer) X509_NAME_add_entry_by_txt(name, "O", MBSTRING_UTF8, text("RICOH"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, text(common_name), -1, -1, 0);
    // When the certificate signs itself, the issuer name is copied from the subject. That is why
    // the subject entries must be added before this line.
    X509* signer = issuer ? issuer->certificate.get() : cert;
    X509_set_issuer_name(cert, X509_get_subject_name(signer));
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The context tells the extension parser who issues and who is issued; with no config
    // database, only literal values like those given here are understood.
    X509V3_set_ctx(&context, signer, cert, nullptr, nullptr, 0);
    for (const Extension& extension : extensions)
        add_extension(cert, context, extension.nid, extension.value);
    // Signing comes after every field and extension, since any change later would leave a
    // signature over other content. A self-signed certificate uses its own key.
    expect(X509_sign(cert, issuer ? issuer->key.get() : own.key.get(), EVP_sha256()) > 0, "signature");
    unsigned char* der = nullptr;
    const int size = i2d_X509(cert, &der);
    expect(size > 0, "DER");
    // The DER bytes are copied into the std::string, then OpenSSL's buffer is freed.
    own.der.assign(reinterpret_cast<const char*>(der), static_cast<std::size_t>(size));
    OPENSSL_free(der);
    return own;
}

}  // namespace

// The address becomes a subjectAltName IP entry; serverAuth is added only when an issuer signs it.
OwnCertificate make_certificate(const std::string& ip, const OwnCertificate* issuer) {
    std::vector<Extension> extensions{{NID_subject_alt_name, "IP:" + ip}};
    if (issuer) extensions.push_back({NID_ext_key_usage, "serverAuth"});
    return make("RICOH MP C3004 (모의 복합기)", true, extensions, issuer);
}

// The static is built on the first call, and every later call returns the same key and
// certificate.
const OwnCertificate& test_authority() {
    static const OwnCertificate authority =
        make("모의 인증 기관", false,
             {{NID_basic_constraints, "critical,CA:TRUE"}, {NID_key_usage, "critical,keyCertSign,cRLSign"}},
             nullptr);
    return authority;
}

}  // namespace printer_sim
