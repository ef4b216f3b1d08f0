/*
 * Registers commands by name and runs them for the page, turning every result, refusal or thrown
 * exception into one Outcome. add stores each CommandSpec in a map keyed by its name. dispatch
 * first asks refusal, which checks the name and, for JSON commands, that the arguments are an
 * object carrying each declared argument with its declared type. Only after that does it call the
 * command's run or runAsync. Every answer passes through a OnceDone wrapper, so the callback fires
 * at most once. The synchronous dispatch overload drives the callback form and collects the answer
 * into a local variable.
 */
#include "command_table.h"

#include <atomic>
#include <memory>

namespace orvane::bridge {
namespace {

std::string inQuotes(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

const char* typeText(ArgType type) {
    switch (type) {
    case ArgType::String:
        return "a string";
    case ArgType::Boolean:
        return "a boolean";
    }
    return "a value";
}

bool hasType(const nlohmann::json& value, ArgType type) {
    switch (type) {
    case ArgType::String:
        return value.is_string();
    case ArgType::Boolean:
        return value.is_boolean();
    }
    return false;
}

// Members beyond the declared args are not checked, and null arguments pass only when the spec
// declares no arguments.
std::optional<std::string> jsonRefusal(const CommandSpec& spec, const nlohmann::json& arguments) {
    if (!arguments.is_null() && !arguments.is_object()) {
        return spec.name + ": arguments must be a JSON object";
    }
    // Arguments are checked in declaration order and only the first problem is reported, e.g.
    // save: missing argument "path" when path is absent.
    for (const ArgSpec& arg : spec.args) {
        if (arguments.is_null() || !arguments.contains(arg.name)) {
            return spec.name + ": missing argument " + inQuotes(arg.name);
        }
        if (!hasType(arguments.at(arg.name), arg.type)) {
            return spec.name + ": argument " + inQuotes(arg.name) + " must be " +
                   typeText(arg.type);
        }
    }
    return std::nullopt;
}

// Guarantees that a command's done callback reaches the caller at most once, even when the
// command answers and then throws.
class OnceDone {
public:
    // The state is shared, so copies captured by a runAsync callback guard the same flag after
    // dispatch has returned.
    explicit OnceDone(Done done) : state_(std::make_shared<State>(std::move(done))) {}

    void operator()(Outcome outcome) const {
        // exchange returns the previous value, so only the first caller sees false; a throw after
        // an asynchronous answer is dropped instead of being sent twice.
        if (!state_->answered.exchange(true)) {
            state_->done(std::move(outcome));
        }
    }

private:
    struct State {
        explicit State(Done d) : done(std::move(d)) {}
        Done done;
        std::atomic<bool> answered{false};
    };
    std::shared_ptr<State> state_;
};

} // namespace

void CommandTable::add(CommandSpec spec) {
    // Setting both functions, or neither, is rejected.
    if (static_cast<bool>(spec.run) == static_cast<bool>(spec.runAsync)) {
        throw std::invalid_argument("command " + inQuotes(spec.name) +
                                    " needs exactly one of run and runAsync");
    }
    if (commands_.contains(spec.name)) {
        throw std::invalid_argument("command " + inQuotes(spec.name) + " is already registered");
    }
    // The name is copied before spec is moved, because the key and the value are both taken from
    // the same object.
    std::string name = spec.name;
    commands_.emplace(std::move(name), std::move(spec));
}

bool CommandTable::contains(std::string_view name) const {
    return find(name) != nullptr;
}

std::vector<std::string> CommandTable::names() const {
    std::vector<std::string> result;
    result.reserve(commands_.size());
    for (const auto& entry : commands_) {
        result.push_back(entry.first);
    }
    return result;
}

const CommandSpec* CommandTable::find(std::string_view name) const {
    const auto found = commands_.find(name);
    return found == commands_.end() ? nullptr : &found->second;
}

std::optional<std::string> CommandTable::refusal(std::string_view name,
                                                 const Payload& payload) const {
    const CommandSpec* spec = find(name);
    if (spec == nullptr) {
        return "unknown command " + inQuotes(name);
    }
    // Commands that accept raw bodies skip all payload checks, even for JSON payloads.
    if (spec->acceptsRaw) {
        return std::nullopt;
    }
    if (std::holds_alternative<RawBody>(payload)) {
        return spec->name + ": expected JSON arguments, not raw bytes";
    }
    return jsonRefusal(*spec, std::get<nlohmann::json>(payload));
}

void CommandTable::dispatch(std::string_view name, const Payload& payload, Done done) const {
    const OnceDone answer(std::move(done));
    if (auto refused = refusal(name, payload)) {
        answer(Outcome::failure(std::move(*refused)));
        return;
    }
    const CommandSpec& spec = *find(name);
    try {
        if (spec.run) {
            answer(Outcome::success(spec.run(payload)));
        } else {
            // The callback captures a copy of answer, which keeps the shared state alive for late
            // answers from other threads.
            spec.runAsync(payload, [answer](Outcome outcome) { answer(std::move(outcome)); });
        }
    } catch (const std::exception& error) {
        // For run, a throw means answer was never called, so the exception text becomes the
        // failure; for runAsync, the failure goes out only if done had not yet been called.
        answer(Outcome::failure(error.what()));
    }
}

DispatchResult CommandTable::dispatch(std::string_view name, const Payload& payload) const {
    // Async commands are rejected up front, because they could answer later and leave outcome
    // empty when it is dereferenced below.
    if (const CommandSpec* spec = find(name); spec != nullptr && !spec->run) {
        return Outcome::failure(spec->name + ": answers asynchronously; dispatch with a callback");
    }
    std::optional<Outcome> outcome;
    // Refusals, run commands and throws all call the callback before dispatch returns, so outcome
    // is always set here.
    dispatch(name, payload, [&outcome](Outcome answered) { outcome = std::move(answered); });
    return std::move(*outcome);
}

} // namespace orvane::bridge
