#pragma once

#include "automation/certificate_trust.h"
#include "common/ui_logger.h"

namespace ui {

class Boxes;

// Asks the administrator about a printer's HTTPS certificate the run does not trust yet: the box
// "인증서 확인" ("신뢰하고 계속" or "취소", the default "취소") for one it meets the first time; for
// one that changed, the warning first and then "새 인증서 신뢰" ("예" or "아니요", the default
// "아니요"). What is trusted is stored for that printer (trust_file.h); true then.
bool ask_about_certificate(const automation::CertificateQuestion& question, const Boxes& boxes,
                           common::UILogger& log);

}  // namespace ui
