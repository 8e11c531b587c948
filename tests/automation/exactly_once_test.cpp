// What users care about most: under a slow, jittery printer every entry is stored once, in order.
#include <gtest/gtest.h>

#include "run_fixture.h"

namespace {

TEST(ExactlyOnce, TwentyEntriesUnderJitterAreEachStoredOnceInOrder) {
    printer_sim::Model model;
    model.jitter_ms = 300;
    model.seed = 20261215;
    const common::UserList users = automation_test::numbered_users(20);

    const auto run = automation_test::run_against(model, users);
    ASSERT_EQ(run.failure, automation_test::Failure::none) << run.error << "\n" << run.log.joined();
    ASSERT_EQ(run.printer.entries.size(), users.size());
    for (std::size_t i = 0; i < users.size(); ++i) {
        EXPECT_EQ(run.printer.entries[i].name, users[i].name);
        EXPECT_EQ(run.printer.entries[i].email, users[i].email);
    }
    EXPECT_EQ(run.printer.duplicates, 0);
    EXPECT_EQ(run.printer.logouts, 1);
}

}  // namespace
