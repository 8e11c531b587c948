/*
 * Reads certificate facts with CryptoAPI and BCrypt. read_certificate first checks that the bytes
 * hold exactly one certificate by decoding and encoding them again. It then builds a certificate
 * context and takes from it the fingerprint, the public key pin, the names, the validity dates and
 * the self-signed check. Hashing goes through BCrypt's SHA-256 and base64 through
 * CryptBinaryToStringA, and each buffer the system allocates is released before returning. The
 * base64 entry point decodes with CryptStringToBinaryA and hands the bytes to the same reader.
 */
#include <windows.h>
// After windows.h, which they need.
#include <bcrypt.h>
#include <wincrypt.h>

#include <memory>
#include <vector>

#include "platform/certificate.h"
#include "platform/win_text.h"

namespace platform {

namespace {

struct FreeContext {
    void operator()(const CERT_CONTEXT* context) const { CertFreeCertificateContext(context); }
};

// SHA-256 of `bytes` by BCrypt; empty when it failed.
std::vector<unsigned char> sha256(const unsigned char* bytes, DWORD size) {
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    // BCrypt calls return an NTSTATUS, which is zero on success; a provider that will not open
    // yields an empty digest.
    if (BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0) != 0) return {};
    std::vector<unsigned char> digest(32);
    BCRYPT_HASH_HANDLE hash = nullptr;
    bool done = BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0) == 0;
    done = done && BCryptHashData(hash, const_cast<unsigned char*>(bytes), size, 0) == 0 &&
           BCryptFinishHash(hash, digest.data(), static_cast<ULONG>(digest.size()), 0) == 0;
    // The hash object is destroyed whenever it was created, even when hashing failed after it.
    if (hash) BCryptDestroyHash(hash);
    BCryptCloseAlgorithmProvider(algorithm, 0);
    // Any failed step returns an empty vector, which the callers here treat as failure.
    return done ? digest : std::vector<unsigned char>{};
}

std::string hex_pairs(const std::vector<unsigned char>& bytes) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0) text += ':';
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0xF];
    }
    return text;
}

std::string base64(const std::vector<unsigned char>& bytes) {
    DWORD size = 0;
    const DWORD flags = CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF;
    // The first call only asks for the size, which counts a terminating NUL; the second call fills
    // the text.
    if (!CryptBinaryToStringA(bytes.data(), static_cast<DWORD>(bytes.size()), flags, nullptr, &size))
        return {};
    std::string text(size, '\0');
    if (!CryptBinaryToStringA(bytes.data(), static_cast<DWORD>(bytes.size()), flags, text.data(), &size))
        return {};
    text.resize(size);
    // Older systems end the text with a line break even so.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '\0'))
        text.pop_back();
    return text;
}

// The SubjectPublicKeyInfo as its DER, encoded again from the decoded certificate (DER has one
// encoding), and hashed.
std::string public_key_pin(const CERT_CONTEXT* context) {
    BYTE* encoded = nullptr;
    DWORD size = 0;
    // With CRYPT_ENCODE_ALLOC_FLAG the system allocates `encoded`, and LocalFree releases it after
    // hashing.
    if (!CryptEncodeObjectEx(X509_ASN_ENCODING, X509_PUBLIC_KEY_INFO,
                             &context->pCertInfo->SubjectPublicKeyInfo, CRYPT_ENCODE_ALLOC_FLAG, nullptr,
                             &encoded, &size))
        return {};
    const std::vector<unsigned char> digest = sha256(encoded, size);
    LocalFree(encoded);
    return digest.empty() ? std::string() : base64(digest);
}

std::string name_attribute(const CERT_CONTEXT* context, DWORD flags, const char* oid) {
    const DWORD size =
        CertGetNameStringW(context, CERT_NAME_ATTR_TYPE, flags, const_cast<char*>(oid), nullptr, 0);
    // The size counts the terminating NUL, so 1 or less means the attribute is absent or empty.
    if (size <= 1) return {};
    std::wstring text(size, L'\0');
    CertGetNameStringW(context, CERT_NAME_ATTR_TYPE, flags, const_cast<char*>(oid), text.data(), size);
    // Drops the terminating NUL before the text is narrowed.
    text.resize(size - 1);
    return win::narrow(text);
}

std::string shown_name(const CERT_CONTEXT* context, DWORD flags) {
    std::string text = name_attribute(context, flags, szOID_COMMON_NAME);
    return text.empty() ? name_attribute(context, flags, szOID_ORGANIZATION_NAME) : text;
}

std::chrono::system_clock::time_point time_of(const FILETIME& time) {
    // FILETIME counts 100 ns from 1601; the system clock counts from 1970.
    constexpr unsigned long long unix_epoch = 116444736000000000ULL;
    const unsigned long long ticks =
        (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    // Subtracted as signed numbers, so a date before 1970 gives a negative duration instead of
    // wrapping around.
    const auto since_1970 = std::chrono::duration<long long, std::ratio<1, 10000000>>(
        static_cast<long long>(ticks) - static_cast<long long>(unix_epoch));
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(since_1970));
}

bool is_self_signed(const CERT_CONTEXT* context) {
    CERT_INFO* info = context->pCertInfo;
    // Different subject and issuer names settle the question without checking any signature.
    if (!CertCompareCertificateName(X509_ASN_ENCODING, &info->Subject, &info->Issuer)) return false;
    // The certificate is passed as both subject and issuer, so its signature is checked against
    // its own public key.
    return CryptVerifyCertificateSignatureEx(
        0, X509_ASN_ENCODING, CRYPT_VERIFY_CERT_SIGN_SUBJECT_CERT, const_cast<CERT_CONTEXT*>(context),
        CRYPT_VERIFY_CERT_SIGN_ISSUER_CERT, const_cast<CERT_CONTEXT*>(context), 0, nullptr);
}

// The bytes are one certificate and nothing after it: decoded and encoded again (DER has one
// encoding), they come to as many bytes. The context alone would take what follows as its own.
bool is_one_certificate(std::string_view der) {
    CERT_SIGNED_CONTENT_INFO* decoded = nullptr;
    DWORD decoded_size = 0;
    // CRYPT_DECODE_NOCOPY_FLAG lets the decoded structure point into `der`, which outlives it
    // here.
    if (!CryptDecodeObjectEx(X509_ASN_ENCODING, X509_CERT, reinterpret_cast<const BYTE*>(der.data()),
                             static_cast<DWORD>(der.size()),
                             CRYPT_DECODE_ALLOC_FLAG | CRYPT_DECODE_NOCOPY_FLAG, nullptr, &decoded,
                             &decoded_size))
        return false;
    BYTE* encoded = nullptr;
    DWORD encoded_size = 0;
    const bool one = CryptEncodeObjectEx(X509_ASN_ENCODING, X509_CERT, decoded, CRYPT_ENCODE_ALLOC_FLAG,
                                         nullptr, &encoded, &encoded_size) &&
                     encoded_size == der.size();
    LocalFree(encoded);
    LocalFree(decoded);
    return one;
}

}  // namespace

std::optional<CertificateFacts> read_certificate(std::string_view der) {
    if (!is_one_certificate(der)) return std::nullopt;
    std::unique_ptr<const CERT_CONTEXT, FreeContext> context(CertCreateCertificateContext(
        X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(der.data()), static_cast<DWORD>(der.size())));
    if (!context) return std::nullopt;
    // The fingerprint hashes the certificate's encoded bytes as the context holds them.
    const std::vector<unsigned char> digest = sha256(context->pbCertEncoded, context->cbCertEncoded);
    if (digest.empty()) return std::nullopt;
    CertificateFacts facts{.fingerprint = hex_pairs(digest),
                           .public_key_pin = public_key_pin(context.get()),
                           .subject_name = shown_name(context.get(), 0),
                           .issuer_name = shown_name(context.get(), CERT_NAME_ISSUER_FLAG),
                           .not_before = time_of(context->pCertInfo->NotBefore),
                           .not_after = time_of(context->pCertInfo->NotAfter),
                           .self_signed = is_self_signed(context.get())};
    // An empty pin means the key info could not be encoded or hashed, and then no facts are
    // returned.
    if (facts.public_key_pin.empty()) return std::nullopt;
    return facts;
}

std::optional<CertificateFacts> read_certificate_base64(std::string_view base64) {
    DWORD size = 0;
    const DWORD length = static_cast<DWORD>(base64.size());
    // The first call only measures: with a null buffer, `size` receives the byte count needed.
    if (base64.empty() ||
        !CryptStringToBinaryA(base64.data(), length, CRYPT_STRING_BASE64, nullptr, &size, nullptr, nullptr))
        return std::nullopt;
    std::string der(size, '\0');
    if (!CryptStringToBinaryA(base64.data(), length, CRYPT_STRING_BASE64, reinterpret_cast<BYTE*>(der.data()),
                              &size, nullptr, nullptr))
        return std::nullopt;
    // The second call sets `size` to the number of bytes actually written.
    der.resize(size);
    return read_certificate(der);
}

}  // namespace platform
