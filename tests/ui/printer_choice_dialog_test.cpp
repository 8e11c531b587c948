// The "프린터 선택" dialog as a user works it: ticking, typing an address, 확인 and 취소.
#include "ui/printer_choice_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "ui/widget_names.h"

namespace {

namespace names = ui::widget_names;

class PrinterChoiceDialogTest : public testing::Test {
protected:
    ui::PrinterChoiceDialog dialog{{"10.0.0.1", "10.0.0.2"}, {"10.0.0.2"}};

    void SetUp() override {
        dialog.show();
        // Waits until the dialog is on screen so that the simulated clicks and keys reach it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }

    template <typename Widget>
    Widget* find(const char* name) {
        // A missing control fails the test but returns null rather than aborting, so the caller's
        // next use of it stops the test.
        auto* found = dialog.findChild<Widget*>(QString::fromUtf8(name));
        if (!found) ADD_FAILURE() << "no control " << name;
        return found;
    }

    QCheckBox* box(const char* address) {
        // Boxes share one object name and are told apart by accessible name, which holds the
        // address.
        for (QCheckBox* b : dialog.findChildren<QCheckBox*>(QString::fromUtf8(names::printer_box)))
            if (b->accessibleName() == QString::fromUtf8(address)) return b;
        ADD_FAILURE() << "no box " << address;
        return nullptr;
    }

    void type_address(const char* text, bool with_enter = false) {
        QLineEdit* field = find<QLineEdit>(names::typed_address);
        field->setFocus();
        // Selecting all first makes the new text replace whatever the field held.
        field->selectAll();
        QTest::keyClicks(field, QString::fromUtf8(text));
        if (with_enter) {
            // Enter in the field, instead of the add button.
            QTest::keyClick(field, Qt::Key_Return);
        } else {
            QTest::mouseClick(find<QPushButton>(names::add_address_button), Qt::LeftButton);
        }
    }

    QLabel* problem() { return find<QLabel>(names::address_problem); }

    // A box is as wide as the dialog, but only its mark and its text take a click.
    void click_box(const char* address) {
        QCheckBox* b = box(address);
        // Clicks half a box height in from the top-left corner, inside the mark, because the box's
        // right side takes no click.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(b->height() / 2, b->height() / 2));
    }
};

TEST_F(PrinterChoiceDialogTest, OffersEveryAddressWithTheChosenTicked) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("프린터 선택"));
    EXPECT_FALSE(box("10.0.0.1")->isChecked());
    EXPECT_TRUE(box("10.0.0.2")->isChecked());
    EXPECT_EQ(dialog.chosen(), QStringList{"10.0.0.2"});
}

TEST_F(PrinterChoiceDialogTest, ATypedAddressJoinsTicked) {
    type_address("10.0.9.9:8080");
    click_box("10.0.0.1");

    EXPECT_TRUE(box("10.0.9.9:8080")->isChecked());
    EXPECT_TRUE(problem()->isHidden());
    EXPECT_TRUE(find<QLineEdit>(names::typed_address)->text().isEmpty());
    // The listed addresses come first, in their order, with the typed one after them.
    EXPECT_EQ(dialog.chosen(), (QStringList{"10.0.0.1", "10.0.0.2", "10.0.9.9:8080"}));
}

TEST_F(PrinterChoiceDialogTest, EnterInTheFieldAddsWithoutClosing) {
    type_address("10.0.9.9", true);
    EXPECT_TRUE(dialog.isVisible());
    // Zero is QDialog's result before any accept or reject, so Enter neither accepted nor closed
    // the dialog.
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_TRUE(box("10.0.9.9")->isChecked());
}

TEST_F(PrinterChoiceDialogTest, AnAddressListedAlreadyIsTickedNotAddedAgain) {
    type_address(" 10.0.0.1 ");
    EXPECT_EQ(dialog.findChildren<QCheckBox*>().size(), 2);
    EXPECT_EQ(dialog.chosen(), (QStringList{"10.0.0.1", "10.0.0.2"}));
}

TEST_F(PrinterChoiceDialogTest, AnythingButAnAddressIsRefusedInTheDialog) {
    // A host name with a path is refused; the label names the rejected text and no box is added.
    type_address("printer.local/web");
    EXPECT_FALSE(problem()->isHidden());
    EXPECT_EQ(problem()->text(), QStringLiteral("IP 주소 형식이 아닙니다: printer.local/web"));
    EXPECT_EQ(dialog.findChildren<QCheckBox*>().size(), 2);
    EXPECT_TRUE(dialog.isVisible());

    type_address("10.0.0.3");  // a good one clears the complaint
    // A good address hides the label again.
    EXPECT_TRUE(problem()->isHidden());
}

TEST_F(PrinterChoiceDialogTest, OkNeedsOnePrinterTicked) {
    QPushButton* ok = find<QPushButton>(names::ok_button);
    EXPECT_TRUE(ok->isEnabled());
    click_box("10.0.0.2");
    // Unticking the only chosen printer disables OK; ticking another enables it again.
    EXPECT_FALSE(ok->isEnabled());
    click_box("10.0.0.1");
    QTest::mouseClick(ok, Qt::LeftButton);
    // The chosen list then holds only the newly ticked printer.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.chosen(), QStringList{"10.0.0.1"});
}

TEST_F(PrinterChoiceDialogTest, CancelRejects) {
    // 취소 rejects the dialog.
    QTest::mouseClick(find<QPushButton>(names::cancel_button), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

}  // namespace
