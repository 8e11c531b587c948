/*
 * Reads certificate facts with OpenSSL. The DER is parsed into an X509 and hashed whole for the
 * fingerprint; its public key info is encoded again and hashed for the pin. The names come from
 * the first common-name or organisation entry, and the validity dates are converted from UTC.
 * self_signed comes from OpenSSL's own check with signature verification. The base64 entry point
 * decodes the text, then hands the bytes to the same reader.
 */
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <ctime>
#include <memory>

#include "platform/certificate.h"

namespace platform {

namespace {

struct FreeX509 {
    void operator()(X509* x) const { X509_free(x); }
};

std::string hex_pairs(const unsigned char* bytes, unsigned size) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned i = 0; i < size; ++i) {
        if (i > 0) text += ':';
        // High nibble, then low: the byte 0x3A gives "3A".
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0xF];
    }
    return text;
}

std::string public_key_pin(X509* cert) {
    unsigned char* spki = nullptr;
    // With a null output pointer OpenSSL allocates the encoding itself; it is freed below with
    // OPENSSL_free.
    const int size = i2d_X509_PUBKEY(X509_get_X509_PUBKEY(cert), &spki);
    if (size <= 0) return {};
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned digest_size = 0;
    const bool hashed =
        EVP_Digest(spki, static_cast<std::size_t>(size), digest, &digest_size, EVP_sha256(), nullptr) == 1;
    OPENSSL_free(spki);
    if (!hashed) return {};
    // Room for the digest's base64 plus the NUL that EVP_EncodeBlock writes: 32 bytes give 4 * 11
    // + 1 = 45, and the returned 44 trims it.
    std::string base64(4 * ((digest_size + 2) / 3) + 1, '\0');
    base64.resize(static_cast<std::size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(base64.data()),
                                                           digest, static_cast<int>(digest_size))));
    return base64;
}

std::string name_entry(const X509_NAME* name, int nid) {
    const int at = X509_NAME_get_index_by_NID(name, nid, -1);
    if (at < 0) return {};
    unsigned char* utf8 = nullptr;
    const int size = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, at)));
    if (size < 0) return {};
    std::string text(reinterpret_cast<const char*>(utf8), static_cast<std::size_t>(size));
    OPENSSL_free(utf8);
    return text;
}

std::string shown_name(const X509_NAME* name) {
    std::string text = name_entry(name, NID_commonName);
    return text.empty() ? name_entry(name, NID_organizationName) : text;
}

std::chrono::system_clock::time_point time_of(const ASN1_TIME* time) {
    std::tm utc{};
    if (ASN1_TIME_to_tm(time, &utc) != 1) return {};
    // timegm reads the broken-down time that ASN1_TIME_to_tm fills as UTC.
    return std::chrono::system_clock::from_time_t(timegm(&utc));
}

}  // namespace

std::optional<CertificateFacts> read_certificate(std::string_view der) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(der.data());
    const unsigned char* end = bytes;
    std::unique_ptr<X509, FreeX509> cert(d2i_X509(nullptr, &end, static_cast<long>(der.size())));
    // d2i_X509 moves `end` past what it parsed, so any bytes left after the certificate reject it.
    if (!cert || end != bytes + der.size()) return std::nullopt;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned digest_size = 0;
    if (X509_digest(cert.get(), EVP_sha256(), digest, &digest_size) != 1) return std::nullopt;
    CertificateFacts facts{.fingerprint = hex_pairs(digest, digest_size),
                           .public_key_pin = public_key_pin(cert.get()),
                           .subject_name = shown_name(X509_get_subject_name(cert.get())),
                           .issuer_name = shown_name(X509_get_issuer_name(cert.get())),
                           .not_before = time_of(X509_get0_notBefore(cert.get())),
                           .not_after = time_of(X509_get0_notAfter(cert.get())),
                           .self_signed = X509_self_signed(cert.get(), 1) == 1};
    // A certificate whose key cannot be encoded or hashed yields no facts at all.
    if (facts.public_key_pin.empty()) return std::nullopt;
    return facts;
}

std::optional<CertificateFacts> read_certificate_base64(std::string_view base64) {
    if (base64.empty() || base64.size() % 4 != 0) return std::nullopt;
    std::string der(base64.size() / 4 * 3, '\0');
    const int size = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(der.data()),
                                     reinterpret_cast<const unsigned char*>(base64.data()),
                                     static_cast<int>(base64.size()));
    if (size < 0) return std::nullopt;
    // EVP_DecodeBlock counts the padding as zero bytes.
    const std::size_t padding = base64.ends_with("==") ? 2 : base64.ends_with('=') ? 1 : 0;
    der.resize(static_cast<std::size_t>(size) - padding);
    return read_certificate(der);
}

}  // namespace platform
