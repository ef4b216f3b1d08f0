#pragma once

#include "byte_buffer.h"
#include "command_error.h"

#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orvane::bridge {

// A raw byte body with its headers; header names are lower-cased by the transport.
struct RawBody {
    ByteBuffer bytes;
    std::map<std::string, std::string> headers;
};

// JSON arguments (an object of named arguments, or null when none were sent) or a raw body.
using Payload = std::variant<nlohmann::json, RawBody>;

// Answers keep their members in insertion order, so the page sees them as the command built them.
using Result = nlohmann::ordered_json;

enum class ArgType { String, Boolean };

struct ArgSpec {
    std::string name;
    ArgType type;
};

// A command's answer: a result, or the failure text the page's promise is rejected with.
class Outcome {
public:
    static Outcome success(Result result) { return Outcome(std::move(result)); }
    static Outcome failure(std::string text) { return Outcome(Failure{std::move(text)}); }

    bool ok() const { return std::holds_alternative<Result>(value_); }
    const Result& result() const { return std::get<Result>(value_); }
    const std::string& error() const { return std::get<Failure>(value_).text; }

private:
    struct Failure {
        std::string text;
    };
    explicit Outcome(Result result) : value_(std::move(result)) {}
    explicit Outcome(Failure failure) : value_(std::move(failure)) {}
    std::variant<Result, Failure> value_;
};

using DispatchResult = Outcome;
using Done = std::function<void(Outcome)>;

// A command sets exactly one of run (answers before returning) and runAsync (calls done once,
// possibly later and from another thread). Both may throw CommandError before answering.
struct CommandSpec {
    std::string name;
    std::vector<ArgSpec> args = {};
    bool acceptsRaw = false;
    std::function<Result(const Payload&)> run = {};
    std::function<void(const Payload&, Done)> runAsync = {};
};

class CommandTable {
public:
    // Throws std::invalid_argument for a duplicate name or a spec without exactly one of
    // run/runAsync.
    void add(CommandSpec spec);

    bool contains(std::string_view name) const;
    std::vector<std::string> names() const;

    // The bridge's own refusal of a call, if any; no command code runs for a refused call.
    std::optional<std::string> refusal(std::string_view name, const Payload& payload) const;

    // Runs any command; done is called exactly once (synchronously for refusals and for
    // commands with run, whenever the command answers for commands with runAsync).
    void dispatch(std::string_view name, const Payload& payload, Done done) const;

    // Runs a command that answers synchronously. An asynchronous command is answered with a
    // failure telling the caller to use the callback form.
    DispatchResult dispatch(std::string_view name, const Payload& payload) const;

private:
    const CommandSpec* find(std::string_view name) const;
    std::map<std::string, CommandSpec, std::less<>> commands_;
};

} // namespace orvane::bridge
