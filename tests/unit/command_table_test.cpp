#include "bridge/command_table.h"

#include <gtest/gtest.h>

namespace orvane::bridge {
namespace {

TEST(CommandTable, UnknownCommandIsRefused) {
    CommandTable table;
    const Outcome outcome = table.dispatch("archive_foo", nlohmann::json::object());
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error(), "unknown command \"archive_foo\"");
}

} // namespace
} // namespace orvane::bridge
