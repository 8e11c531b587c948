// The console program reads none of the window's settings: what a script does never depends on
// what someone clicked in the window.
#include "ui/window_settings.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QString>

#include "cli_fixture.h"
#include "cli_process.h"
#include "common/ui_logger.h"
#include "support/environment.h"

namespace {

using namespace cli_test;

// A user profile of the test's own in which the window kept choices that would change a run: the
// printer, the ID, past a failure, the browser shown (there is no display to show one on).
class KeptWindowChoices : public testing::Test {
protected:
    platform::TempDir profile{"cli-profile-"};
    printer_sim::Simulator printer{failing_at_the_second_entry()};

    void SetUp() override {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config_folder());
        common::UILogger log;
        ui::WindowSettings(ui::user_settings())
            .save({.admin_id = QString::fromStdString(secret_id),
                   .printers = {QString::fromStdString(printer.address())},
                   .keep_going = true,
                   .headful = true,
                   .position = std::nullopt,
                   .size = std::nullopt,
                   .maximized = false,
                   .folders = {}},
                  log);
        ASSERT_TRUE(std::filesystem::exists(profile.path() / ".config" / "scan-addressbook" / "window.conf"));
    }

    QString config_folder() const {
        return QString::fromStdString(test_support::utf8(profile.path() / ".config"));
    }

    // The program started in that profile.
    CliResult run_in_profile(std::vector<std::string> args) const {
        return run_cli({.args = std::move(args),
                        .input = secret_pw + "\n",
                        .env = {{"HOME", test_support::utf8(profile.path())},
                                {"XDG_CONFIG_HOME", config_folder().toStdString()}}});
    }

    static printer_sim::Model failing_at_the_second_entry() {
        printer_sim::Model model = secured();
        model.fail_on_submission = 1 * 4 + 1;  // the second entry's first wizard post
        return model;
    }
};

TEST_F(KeptWindowChoices, GiveTheConsoleProgramNoPrinter) {
    const CliResult run = run_in_profile({"--check", "--id", secret_id, "--password-stdin"});
    const CliResult in_a_new_profile =
        run_cli({.args = {"--check", "--id", secret_id, "--password-stdin"}, .input = secret_pw + "\n"});

    EXPECT_EQ(run.exit_code, 2) << run.err;
    EXPECT_EQ(run.err, in_a_new_profile.err);
    EXPECT_EQ(printer.state().logins, 0);
}

TEST_F(KeptWindowChoices, NeitherKeepItGoingNorShowItsBrowser) {
    ListFolder folder("사용자1,user1@example.com\n사용자2,user2@example.com\n사용자3,user3@example.com\n");

    const CliResult run = run_in_profile(
        {"--printer", printer.address(), "--id", secret_id, "--csv", folder.csv(), "--password-stdin"});

    // The failed entry ended the printer's run: no second login, no third entry, a failure's code.
    EXPECT_EQ(run.exit_code, 4) << run.err;
    EXPECT_EQ(stored_names(printer), std::vector<std::string>{"사용자1"}) << run.out;
    EXPECT_EQ(printer.state().logins, 1);
    EXPECT_NE(run.err.find(printer.address() + ": 실패 — "), std::string::npos) << run.err;
}

}  // namespace
