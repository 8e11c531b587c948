// The certificate face against fixtures made once with openssl, whose values are what
// `openssl x509 -noout -fingerprint -sha256 -subject -issuer -dates` printed for them, and the
// pin what `openssl x509 -pubkey | openssl pkey -pubin -outform der | openssl dgst -sha256
// -binary | base64` did. The Windows build runs the same cases under Wine.
#include "platform/certificate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

namespace fixtures {
extern const std::string_view self_signed_der;
extern const std::string_view ca_signed_der;
}  // namespace fixtures

namespace {

using std::chrono::system_clock;

struct Expected {
    const char* name;
    const std::string_view* der;  // defined in another file: read only once the test runs
    const char* fingerprint;
    const char* pin;
    const char* subject;
    const char* issuer;
    long long not_before;  // seconds since 1970, UTC
    long long not_after;
    bool self_signed;
};

const Expected fixtures[] = {
    {"self_signed", &fixtures::self_signed_der,
     "40:C5:78:D1:64:66:3E:70:B4:80:5E:60:DE:F9:2F:BC:5A:07:7C:BB:1E:94:B8:44:1E:F2:79:8A:40:B1:DC:14",
     "yn2odD1Z+v+Usyax8r+26Q2WJVBWwpw4w4Pk6bCEiUw=", "RICOH MP C3004 (3F 복합기)",
     "RICOH MP C3004 (3F 복합기)", 1797558643, 2112918643, true},
    {"ca_signed", &fixtures::ca_signed_der,
     "A9:2B:9D:0D:13:CD:AE:C2:B5:F4:9C:CD:A1:FF:28:BF:77:6C:9F:9B:B9:ED:3B:02:3D:54:D3:AE:99:E7:C5:88",
     "Tux5NzuftcyGgevqicE7f6rurxJxaSptGdKMWicj7UM=", "printer-3f.example.kr", "Example Corp Root CA",
     1797558645, 1868838645, false},
};

void PrintTo(const Expected& e, std::ostream* out) { *out << e.name; }

// The fixture's DER in base64, as the browser hands a certificate over.
std::string base64(std::string_view bytes) {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        unsigned value = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) value |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) value |= static_cast<unsigned char>(bytes[i + 2]);
        const std::size_t chunk = std::min<std::size_t>(3, bytes.size() - i);
        for (std::size_t k = 0; k < 4; ++k) text += k <= chunk ? alphabet[(value >> (18 - 6 * k)) & 63] : '=';
    }
    return text;
}

class CertificateFixture : public testing::TestWithParam<Expected> {};

TEST_P(CertificateFixture, ReadsWhatOpensslPrints) {
    const Expected& e = GetParam();
    const std::optional<platform::CertificateFacts> facts = platform::read_certificate(*e.der);
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->fingerprint, e.fingerprint);
    EXPECT_EQ(facts->public_key_pin, e.pin);
    EXPECT_EQ(facts->subject_name, e.subject);
    EXPECT_EQ(facts->issuer_name, e.issuer);
    EXPECT_EQ(system_clock::to_time_t(facts->not_before), e.not_before);
    EXPECT_EQ(system_clock::to_time_t(facts->not_after), e.not_after);
    EXPECT_EQ(facts->self_signed, e.self_signed);

    const std::optional<platform::CertificateFacts> from_base64 =
        platform::read_certificate_base64(base64(*e.der));
    ASSERT_TRUE(from_base64);
    EXPECT_EQ(from_base64->fingerprint, e.fingerprint);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, CertificateFixture, testing::ValuesIn(fixtures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Certificate, WhatIsNoCertificateIsNone) {
    const std::string_view der = fixtures::self_signed_der;
    const std::string trailing = std::string(der) + "x";
    for (const std::string_view bytes :
         {std::string_view(), std::string_view("not a certificate"), der.substr(0, der.size() - 1),
          der.substr(1), std::string_view(trailing)}) {
        EXPECT_FALSE(platform::read_certificate(bytes)) << bytes.size() << " bytes";
    }
}

}  // namespace
