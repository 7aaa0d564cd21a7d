// The one error type of the host: a kind and the exact user-facing message.
// Errors travel as values (Result<T>); exceptions never cross the command boundary.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace qn {

class Error {
public:
    enum class Kind { Io, Yaml, Db, Validation, NotFound, Other };

    static Error io(std::string detail) { return {Kind::Io, std::move(detail)}; }
    static Error yaml(std::string detail) { return {Kind::Yaml, std::move(detail)}; }
    static Error db(std::string detail) { return {Kind::Db, std::move(detail)}; }
    static Error validation(std::string message) { return {Kind::Validation, std::move(message)}; }
    static Error not_found(std::string id) { return {Kind::NotFound, std::move(id)}; }
    static Error other(std::string message) { return {Kind::Other, std::move(message)}; }

    Kind kind() const { return kind_; }
    // The detail as carried: the system's text, the id, or the whole message.
    const std::string& detail() const { return detail_; }
    // The user-facing message, exactly as the front end shows it.
    std::string message() const;

private:
    Error(Kind kind, std::string detail) : kind_(kind), detail_(std::move(detail)) {}
    Kind kind_;
    std::string detail_;
};

// A value or an Error.
template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : v_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() & { return std::get<0>(v_); }
    const T& value() const& { return std::get<0>(v_); }
    T&& value() && { return std::get<0>(std::move(v_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    const Error& error() const { return std::get<1>(v_); }

private:
    std::variant<T, Error> v_;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : error_(std::move(error)), ok_(false) {}
    bool ok() const { return ok_; }
    explicit operator bool() const { return ok_; }
    const Error& error() const { return error_; }

private:
    Error error_ = Error::other("");
    bool ok_ = true;
};

using Status = Result<void>;

}  // namespace qn

#define QN_CONCAT_INNER(a, b) a##b
#define QN_CONCAT(a, b) QN_CONCAT_INNER(a, b)

// QN_TRY(auto x, expr): evaluates a Result, returns its error from the enclosing function,
// otherwise binds the value.
#define QN_TRY(lhs, expr)                                 \
    auto QN_CONCAT(qn_try_, __LINE__) = (expr);           \
    if (!QN_CONCAT(qn_try_, __LINE__)) return QN_CONCAT(qn_try_, __LINE__).error(); \
    lhs = std::move(*QN_CONCAT(qn_try_, __LINE__))

// QN_CHECK(expr): evaluates a Status (or any Result) and returns its error on failure.
#define QN_CHECK(expr)                                    \
    do {                                                  \
        auto qn_check_ = (expr);                          \
        if (!qn_check_) return qn_check_.error();         \
    } while (0)
