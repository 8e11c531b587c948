/*
 * Asks the administrator whether to trust a printer's HTTPS certificate: a first-meeting question
 * when no earlier fingerprint is known, otherwise a warning about the change followed by a yes/no
 * question. Either way the compare instructions are shown. A yes is stored under the printer's
 * key; if storing fails, a line is logged and the certificate is trusted for this run only.
 */
#include "ui/certificate_question.h"

#include "automation/printer_url.h"
#include "automation/trust_file.h"
#include "ui/boxes.h"

namespace ui {

namespace {

constexpr const char* how_to_compare =
    "복합기 조작부나 웹 관리 페이지의 인증서 정보(장치 관리 > 인증서 등)에 나오는 SHA-256 지문과 한 "
    "글자씩 같은지 비교하세요. 같을 때만 신뢰하세요: 다르면 이 PC와 프린터 사이에서 누군가 가로채고 "
    "있을 수 있습니다.";

bool first_meeting(const automation::CertificateQuestion& q, const Boxes& boxes) {
    const std::string text =
        "프린터 " + q.printer + "이(가) 이 PC가 본 적 없는 HTTPS 인증서를 보여 줍니다.\n\n" +
        automation::certificate_facts_text(q.certificate) + "\n\n" + how_to_compare +
        "\n\n\"신뢰하고 계속\"을 누르면 이 프린터의 인증서로 기억하고 다음부터 묻지 않습니다.";
    // "취소" is both the preselected button and the last one, so Enter, Escape or closing the box
    // all refuse trust.
    return boxes.ask("인증서 확인", text, {"신뢰하고 계속", "취소"}, "취소") == "신뢰하고 계속";
}

bool changed(const automation::CertificateQuestion& q, const Boxes& boxes) {
    boxes.warning(
        "인증서 확인",
        automation::changed_certificate_text(q.printer, q.previous_fingerprint, q.certificate.fingerprint) +
            "\n\n지금 인증서:\n" + automation::certificate_facts_text(q.certificate) + "\n\n" +
            how_to_compare);
    const std::string text = "프린터 " + q.printer + "의 새 인증서(SHA-256 " + q.certificate.fingerprint +
                             ")를 신뢰하고 이전 인증서 대신 기억할까요?\n프린터의 인증서를 새로 만든 것이 "
                             "확실하지 않으면 \"아니요\"를 누르세요.";
    // "아니요" is both the preselected and the last button, so only an explicit "예" trusts the new
    // certificate.
    return boxes.ask("새 인증서 신뢰", text, {"예", "아니요"}, "아니요") == "예";
}

}  // namespace

bool ask_about_certificate(const automation::CertificateQuestion& question, const Boxes& boxes,
                           common::UILogger& log) {
    const bool trusted =
        question.previous_fingerprint.empty() ? first_meeting(question, boxes) : changed(question, boxes);
    if (!trusted) return false;
    // The printer is stored under printer_key, not under its name as entered.
    const automation::ConfirmedCertificate confirmed{.printer = automation::printer_key(question.printer),
                                                     .fingerprint = question.certificate.fingerprint,
                                                     .public_key_pin = question.certificate.public_key_pin};
    // store_confirmation gives a reason only when saving failed; trust is still granted for this
    // run.
    if (auto why = automation::store_confirmation(automation::trust_file_path(), confirmed))
        log.log("주의: 인증서 확인을 저장하지 못해 이번 실행에서만 신뢰합니다: " + *why);
    return true;
}

}  // namespace ui
