/*
 * Tests CommandTable dispatch. Commands are registered by spec with a name, typed arguments, a
 * raw-body flag, and either a synchronous run or an asynchronous runAsync. Dispatch validates the
 * name and payload before calling any command code. The fixture registers four commands whose
 * handlers only count runs, so refusal cases can prove that no handler ran. Further tests cover
 * passing a CommandError's text through unchanged, answering an async command exactly once, and
 * rejecting duplicate or handler-less specs.
 */
#include "bridge/command_table.h"

#include <gtest/gtest.h>

namespace orvane::bridge {
namespace {

struct RefusalCase {
    std::string command;
    Payload payload;
    std::string text;
};

class CommandTableTest : public ::testing::TestWithParam<RefusalCase> {
protected:
    CommandTableTest() {
        table.add({.name = "archive_set_folder",
                   .args = {{"folder", ArgType::String}},
                   .run = [this](const Payload&) { return ran(); }});
        table.add({.name = "autostart_set",
                   .args = {{"enabled", ArgType::Boolean}},
                   .run = [this](const Payload&) { return ran(); }});
        table.add({.name = "device_name", .run = [this](const Payload&) { return ran(); }});
        table.add({.name = "archive_write_file", .acceptsRaw = true, .run = [this](const Payload&) {
                       return ran();
                   }});
    }

    // Every handler returns "ran" and increments runs, which lets tests count how many calls
    // reached command code.
    Result ran() {
        ++runs;
        return "ran";
    }

    CommandTable table;
    int runs = 0;
};

TEST_P(CommandTableTest, RefusesWithoutRunningCommandCode) {
    const RefusalCase& refusal = GetParam();
    const Outcome outcome = table.dispatch(refusal.command, refusal.payload);
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error(), refusal.text);
    EXPECT_EQ(runs, 0);
}

const nlohmann::json kEmpty = nlohmann::json::object();

// Names match exactly, so a different letter case is unknown. A null payload counts as an empty
// object and reports the missing argument, while a present null value is a type error. A raw body
// is refused for a command without acceptsRaw, and arrays or strings are not argument objects.
INSTANTIATE_TEST_SUITE_P(
    Refusals, CommandTableTest,
    ::testing::Values(RefusalCase{"archive_foo", kEmpty, "unknown command \"archive_foo\""},
                      RefusalCase{"Device_name", kEmpty, "unknown command \"Device_name\""},
                      RefusalCase{"archive_set_folder", kEmpty,
                                  "archive_set_folder: missing argument \"folder\""},
                      RefusalCase{"archive_set_folder", nlohmann::json(nullptr),
                                  "archive_set_folder: missing argument \"folder\""},
                      RefusalCase{"archive_set_folder", nlohmann::json{{"folder", 7}},
                                  "archive_set_folder: argument \"folder\" must be a string"},
                      RefusalCase{"archive_set_folder", nlohmann::json{{"folder", nullptr}},
                                  "archive_set_folder: argument \"folder\" must be a string"},
                      RefusalCase{"autostart_set", nlohmann::json{{"enabled", "true"}},
                                  "autostart_set: argument \"enabled\" must be a boolean"},
                      RefusalCase{"autostart_set", nlohmann::json{{"enabled", 1}},
                                  "autostart_set: argument \"enabled\" must be a boolean"},
                      RefusalCase{"autostart_set", RawBody{{1, 2}, {}},
                                  "autostart_set: expected JSON arguments, not raw bytes"},
                      RefusalCase{"device_name", nlohmann::json::array(),
                                  "device_name: arguments must be a JSON object"},
                      RefusalCase{"device_name", nlohmann::json("x"),
                                  "device_name: arguments must be a JSON object"}));

struct AcceptedCase {
    std::string command;
    Payload payload;
};

class CommandTableAcceptTest : public CommandTableTest {};

TEST_F(CommandTableAcceptTest, RunsWellFormedCalls) {
    // Extra keys are ignored and null stands for no arguments. A command with acceptsRaw takes
    // both a raw body with headers and a JSON object.
    const std::vector<AcceptedCase> calls = {
        {"device_name", kEmpty},
        {"device_name", nlohmann::json(nullptr)},
        {"device_name", nlohmann::json{{"unused", 1}}},
        {"archive_set_folder", nlohmann::json{{"folder", "/a"}}},
        {"autostart_set", nlohmann::json{{"enabled", false}}},
        {"archive_write_file", RawBody{{1}, {{"x-archive-path", "a"}}}},
        {"archive_write_file", kEmpty},
    };
    for (const AcceptedCase& call : calls) {
        const Outcome outcome = table.dispatch(call.command, call.payload);
        ASSERT_TRUE(outcome.ok()) << call.command << ": " << outcome.error();
        EXPECT_EQ(outcome.result(), "ran");
    }
    // Every one of the seven calls reached its handler exactly once.
    EXPECT_EQ(runs, static_cast<int>(calls.size()));
}

TEST(CommandTable, CommandFailureTextPassesThroughUnchanged) {
    CommandTable table;
    // The handler throws instead of returning, and dispatch turns the exception into a failed
    // Outcome carrying the exact text.
    table.add({.name = "archive_free_space", .run = [](const Payload&) -> Result {
                   throw CommandError("no archive folder chosen");
               }});
    const Outcome outcome = table.dispatch("archive_free_space", nlohmann::json(nullptr));
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error(), "no archive folder chosen");
}

TEST(CommandTable, AsyncCommandAnswersThroughCallbackOnce) {
    CommandTable table;
    Done pending;
    table.add({.name = "archive_choose_folder",
               .runAsync = [&pending](const Payload&, Done done) { pending = std::move(done); }});

    std::vector<Outcome> answers;
    table.dispatch("archive_choose_folder", nlohmann::json::object(),
                   [&answers](Outcome outcome) { answers.push_back(std::move(outcome)); });
    EXPECT_TRUE(answers.empty());
    // Only the first answer reaches the callback, and the later failure is dropped.
    pending(Outcome::success("/chosen"));
    pending(Outcome::failure("late"));
    ASSERT_EQ(answers.size(), 1U);
    EXPECT_EQ(answers[0].result(), "/chosen");

    // Dispatching an async-only command without a callback yields a failure instead of running it.
    const Outcome sync = table.dispatch("archive_choose_folder", nlohmann::json::object());
    EXPECT_FALSE(sync.ok());
}

TEST(CommandTable, RefusesDuplicateAndIncompleteSpecs) {
    CommandTable table;
    table.add({.name = "device_name", .run = [](const Payload&) -> Result { return "x"; }});
    EXPECT_THROW(
        table.add({.name = "device_name", .run = [](const Payload&) -> Result { return "y"; }}),
        std::invalid_argument);
    // A spec with neither run nor runAsync is refused. After both refusals, only the first
    // registration remains.
    EXPECT_THROW(table.add({.name = "autostart_get"}), std::invalid_argument);
    EXPECT_EQ(table.names(), std::vector<std::string>{"device_name"});
}

} // namespace
} // namespace orvane::bridge
