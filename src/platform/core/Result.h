#pragma once
// Recoverable failures (I/O, parsing, network) are values, never exceptions.

#include <cstddef>
#include <string>
#include <utility>
#include <variant>

namespace platform::core {

struct Error {
  std::string code;     // short machine-readable kind: "io", "parse", "timeout", "closed", ...
  std::string message;  // for logs and diagnostics; never shown to the user as such
  std::size_t offset = 0;  // byte offset for decoders; 0 when it does not apply

  std::string describe() const {
    std::string out = code;
    if (!message.empty()) out += ": " + message;
    if (offset) out += " at byte " + std::to_string(offset);
    return out;
  }
};

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::move(value)) {}
  Result(Error error) : v_(std::move(error)) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  const Error& error() const { return std::get<1>(v_); }
  T valueOr(T fallback) const { return ok() ? value() : std::move(fallback); }

 private:
  std::variant<T, Error> v_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : err_(std::move(error)), ok_(false) {}
  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  const Error& error() const { return err_; }

 private:
  Error err_;
  bool ok_ = true;
};

inline Error makeError(std::string code, std::string message, std::size_t offset = 0) {
  return Error{std::move(code), std::move(message), offset};
}

}  // namespace platform::core
