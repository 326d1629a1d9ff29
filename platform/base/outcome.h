// What an operation that can fail comes to. The program's one way to fail:
// an operation with nothing to tell returns bool; one that fails for a
// reason the user should read returns an Outcome; one that makes a value
// returns a Result, the value or the reason it could not be made. None of
// them may be ignored. Only the end of the program is an exception
// (ProgramExit, devices.h).
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace molvex {

class [[nodiscard]] Outcome {
public:
    static Outcome success() { return Outcome(); }
    static Outcome failure(std::string why) { return Outcome(std::move(why)); }

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    // Why it failed, one line; "" after a success.
    const std::string& why() const { return why_; }

private:
    Outcome() = default;
    explicit Outcome(std::string why) : failed_(true), why_(std::move(why)) {}

    bool failed_ = false;
    std::string why_;
};

// The value, or what went wrong: by default the reason as one line, or a
// richer account (a script's line number beside its message).
template <class T, class Failure = std::string>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    static Result failed(Failure failure) { return Result(std::in_place_index<1>, std::move(failure)); }

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& operator*() { return std::get<0>(state_); }
    const T& operator*() const { return std::get<0>(state_); }
    T* operator->() { return &std::get<0>(state_); }
    const T* operator->() const { return &std::get<0>(state_); }
    // What went wrong; only after a failure.
    const Failure& failure() const { return std::get<1>(state_); }

private:
    template <std::size_t index, class Value>
    Result(std::in_place_index_t<index> which, Value&& value) : state_(which, std::forward<Value>(value)) {}

    std::variant<T, Failure> state_;
};

}  // namespace molvex
