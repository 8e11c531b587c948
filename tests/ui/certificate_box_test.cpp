// A printer that answers only over HTTPS, run from the window: the box that shows who the printer
// claims to be, what each answer does, and the box as a screen reader reads it. The real
// registration, headless, against the simulated printer.
#include <QAccessible>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <optional>

#include "automation/printer_url.h"
#include "automation/trust_file.h"
#include "platform/certificate.h"
#include "platform/temp_dir.h"
#include "printer_sim/printer_sim.h"
#include "support/environment.h"
#include "window_fixture.h"

namespace ui_test {
namespace {

// Each test starts the simulated HTTPS printer and opens the window itself, then reads back the
// questions, boxes, log and trust file the run left.
class CertificateBoxTest : public WindowTest {
protected:
    platform::TempDir config{"config-"};
    // Members initialize in declaration order, so config exists before its path is read here;
    // XDG_CONFIG_HOME points at this fresh folder for the whole test.
    test_support::ScopedEnv xdg{"XDG_CONFIG_HOME", test_support::utf8(config.path())};
    // Optional because the simulator is built in start, from a model with https set, after the
    // fixture is constructed.
    std::optional<printer_sim::Simulator> printer;
    platform::CertificateFacts certificate;

    // Left empty: each test opens the window through start, choosing its own seams there.
    void SetUp() override {}

    void start(ui::AppSeams seams) {
        printer_sim::Model model;
        model.https = true;
        printer.emplace(model);
        // The certificate's facts as the simulator serves them; box text and stored confirmations
        // are compared against these.
        certificate = *platform::read_certificate(printer->certificate_der());
        printers = {printer->address()};
        seams.engine = nullptr;  // the real registration
        open_window(std::move(seams));
        click(app->headful_var());
        fill_rows({{"홍길동", "hong@example.com"}});
    }
    void start() { start(recording_seams()); }

    // Matches a whole log line exactly, not a substring.
    bool logged(const std::string& message) const {
        const auto messages = log_messages();
        return std::find(messages.begin(), messages.end(), message) != messages.end();
    }
    // Reads the trust file from disk on each call, so it reflects whatever the run has written by
    // then.
    std::vector<automation::ConfirmedCertificate> stored() const {
        return automation::read_trust_file(automation::trust_file_path()).confirmed;
    }
};

// With "취소" the run asks once, with 취소 as the default, logs that it stopped, and neither logs in
// nor stores anything.
TEST_F(CertificateBoxTest, CancelEndsThePrinterBeforeLogin) {
    start();
    answers = {"취소"};
    click(names::run_button);

    ASSERT_EQ(questions.size(), 1u);
    const Question& asked = questions[0];
    EXPECT_EQ(asked.title, "인증서 확인");
    EXPECT_EQ(asked.buttons, (std::vector<std::string>{"신뢰하고 계속", "취소"}));
    EXPECT_EQ(asked.default_button, "취소");
    // Each part is looked up as a substring; on failure the full box text is printed after the
    // missing part.
    for (const std::string& part :
         {"프린터 " + printer->address() + "이(가) 이 PC가 본 적 없는 HTTPS 인증서를 보여 줍니다.",
          "SHA-256 지문: " + certificate.fingerprint, std::string("발급 대상: RICOH MP C3004 (모의 복합기)"),
          std::string("발급자: RICOH MP C3004 (모의 복합기)"), std::string("유효 기간: "),
          std::string("자체 서명: 예"), std::string("복합기 조작부나 웹 관리 페이지의 인증서 정보")})
        EXPECT_NE(asked.text.find(part), std::string::npos) << part << "\n" << asked.text;
    EXPECT_TRUE(logged("❌ " + printer->address() + ": 인증서를 신뢰하지 않아 중단했습니다"));
    // No login attempt shows the box came before login, not after it.
    EXPECT_EQ(printer->state().login_attempts, 0);
    EXPECT_TRUE(stored().empty());
}

// Trusting stores the printer's key, fingerprint and public-key pin. The following check finds
// that confirmation and asks nothing.
TEST_F(CertificateBoxTest, TrustAndContinueIsStoredAndNotAskedAgain) {
    start();
    answers = {"신뢰하고 계속"};
    click(names::run_button);

    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(printer->state().entries.size(), 1u);
    ASSERT_EQ(stored().size(), 1u);
    EXPECT_EQ(stored()[0].printer, automation::printer_key(printer->address()));
    EXPECT_EQ(stored()[0].fingerprint, certificate.fingerprint);
    EXPECT_EQ(stored()[0].public_key_pin, certificate.public_key_pin);

    // The next run, and a check: the confirmation answers, nobody is asked.
    boxes.clear();
    click(names::check_button);
    // Still one: the check asked no new question.
    EXPECT_EQ(questions.size(), 1u);
    ASSERT_FALSE(boxes.empty());
    EXPECT_NE(boxes.back().text.find(", 인증서 SHA-256 " + certificate.fingerprint), std::string::npos)
        << boxes.back().text;
    // Two logins: one from the run, one from the check.
    EXPECT_EQ(printer->state().logins, 2);
}

// A stored confirmation for another certificate at the same address first brings a warning box,
// then a separate question. Answering "아니요" neither logs in nor replaces the old confirmation.
TEST_F(CertificateBoxTest, AChangedCertificateIsTrustedOnlyInASecondBox) {
    start();
    // Confirmed before: another certificate of this printer's address.
    printer_sim::Model other_model;
    other_model.https = true;
    // Another simulator's certificate stands for the one confirmed earlier.
    const platform::CertificateFacts other =
        *platform::read_certificate(printer_sim::Simulator(other_model).certificate_der());
    // Stored straight into the trust file before the run; the test requires nullopt back.
    ASSERT_EQ(automation::store_confirmation(
                  automation::trust_file_path(),
                  {automation::printer_key(printer->address()), other.fingerprint, other.public_key_pin}),
              std::nullopt);
    answers = {"아니요"};
    click(names::run_button);

    const std::string warning =
        automation::changed_certificate_text(printer->address(), other.fingerprint, certificate.fingerprint);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0].kind, "warning");
    EXPECT_TRUE(boxes[0].text.starts_with(warning)) << boxes[0].text;
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].title, "새 인증서 신뢰");
    EXPECT_EQ(questions[0].buttons, (std::vector<std::string>{"예", "아니요"}));
    EXPECT_EQ(questions[0].default_button, "아니요");
    EXPECT_TRUE(logged(warning));
    EXPECT_EQ(printer->state().login_attempts, 0);
    ASSERT_EQ(stored().size(), 1u);
    // The earlier fingerprint is still the only one stored.
    EXPECT_EQ(stored()[0].fingerprint, other.fingerprint);
}

// Everything a screen reader can say of `face` and what it holds.
std::string spoken(QAccessibleInterface* face) {
    // A null interface speaks nothing, which also ends the recursion at missing children.
    if (!face) return {};
    std::string said;
    for (QAccessible::Text kind : {QAccessible::Name, QAccessible::Description, QAccessible::Value})
        said += face->text(kind).toStdString() + "\n";
    // Children are read depth-first after their parent's own name, description and value, each
    // followed by a newline.
    for (int i = 0; i < face->childCount(); ++i) said += spoken(face->child(i));
    return said;
}

// Uses the real QMessageBox instead of the recorded question. A timer polls for it while the click
// waits on the modal box, reads it through the accessibility interface, then presses its default
// button.
TEST_F(CertificateBoxTest, TheBoxReadsAsItShows) {
    ui::AppSeams seams = recording_seams();
    seams.ask = nullptr;  // the real box
    start(std::move(seams));
    std::string heard;
    QString default_button;
    QTimer reader;
    QObject::connect(&reader, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        // Stopped first so the box is read and answered only once.
        reader.stop();
        heard = spoken(QAccessible::queryAccessibleInterface(box));
        if (box->defaultButton()) default_button = box->defaultButton()->text();
        // The default is 취소, so the run ends before login.
        box->defaultButton()->click();
    });
    reader.start(50);
    click(names::run_button);

    EXPECT_EQ(default_button, q("취소"));
    for (const std::string& part :
         {std::string("인증서 확인"), "SHA-256 지문: " + certificate.fingerprint,
          std::string("자체 서명: 예"), std::string("신뢰하고 계속"), std::string("취소")})
        EXPECT_NE(heard.find(part), std::string::npos) << part << "\n" << heard;
    EXPECT_EQ(printer->state().login_attempts, 0);
}

}  // namespace
}  // namespace ui_test
