#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <utility>
#include <variant>

// The one way a failure travels, from the readers up to the front ends: an outcome that holds
// either a value or a fault. A fault says what kind of failure it is, what it concerns (the file,
// the option or the field) and the text the user is shown, exactly as shown, so that a caller
// decides by the kind and shows the message, and never reads a kind out of a text. Nothing
// throws: a failure is returned.

namespace korimba {

enum class FaultKind {
    MissingFile,     // a file that does not exist
    DamagedFile,     // a file that exists and cannot be used: no regular file, or it fails a
                     // check of its reader
    UnreadableFile,  // a file, or standard input, that could not be opened or read
    LineTooLong,     // a line of an input longer than the reader takes
    SameFile,        // an output that is its own input
    BadOption,       // a command-line option: unknown, without its value, with a value it does
                     // not take, missing, or in a combination that does not work
    BadField,        // a field that does not read as what it must hold
    OutOfRange,      // a value that reads, but lies outside what it may be
    NotFound,        // what was asked for is not there (no sheet holds the position)
    NoValue,         // a lookup that found nothing at the point it was asked about
};

struct Fault {
    FaultKind kind = FaultKind::BadField;
    std::string subject;  // the file, option or field the fault concerns; "" when none
    std::string message;  // the text the user is shown, exactly
    int code = 0;         // the reader's own code where it has one (the NTv2 reader's), else 0
};

// A value of type T, or the fault that kept it from being made.
template <class T>
class Outcome {
  public:
    Outcome(T value) : held_(std::in_place_index<0>, std::move(value)) {}
    Outcome(Fault fault) : held_(std::in_place_index<1>, std::move(fault)) {}

    bool ok() const { return held_.index() == 0; }
    explicit operator bool() const { return ok(); }

    // The value; only when ok().
    T& value() & {
        assert(ok());
        return *std::get_if<0>(&held_);
    }
    const T& value() const& {
        assert(ok());
        return *std::get_if<0>(&held_);
    }
    T&& value() && {
        assert(ok());
        return std::move(*std::get_if<0>(&held_));
    }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    // The fault; only when not ok().
    const Fault& fault() const {
        assert(!ok());
        return *std::get_if<1>(&held_);
    }

  private:
    std::variant<T, Fault> held_;
};

// Success, or a fault: the outcome of a step that makes no value.
template <>
class Outcome<void> {
  public:
    Outcome() = default;
    Outcome(Fault fault) : fault_(std::move(fault)) {}

    bool ok() const { return !fault_.has_value(); }
    explicit operator bool() const { return ok(); }

    // The fault; only when not ok().
    const Fault& fault() const {
        assert(!ok());
        return *fault_;
    }

  private:
    std::optional<Fault> fault_;
};

using Status = Outcome<void>;

}  // namespace korimba
