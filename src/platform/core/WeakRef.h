#pragma once
// "An object that may be gone", said one way everywhere: a WeakRef reads as null once its object
// has ended. Callbacks and holders that may outlive what they point at keep one instead of a raw
// pointer with a separate token checked by hand.
//
// The object hands them out from a token that ends with it: an EventDispatcher's aliveToken()
// (see weakRef below), or a Lifetime member for any other class. The loop's thread only.

#include <memory>
#include <utility>

namespace platform::core {

template <class T>
class WeakRef {
 public:
  WeakRef() = default;
  WeakRef(T* object, std::weak_ptr<void> token) : object_(object), token_(std::move(token)) {}

  // The object, or nullptr once it has ended (or for an empty reference).
  T* get() const { return object_ && !token_.expired() ? object_ : nullptr; }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() {
    object_ = nullptr;
    token_.reset();
  }

 private:
  T* object_ = nullptr;
  std::weak_ptr<void> token_;
};

// A reference to an object with an aliveToken() (every EventDispatcher has one).
template <class T>
WeakRef<T> weakRef(T& object) {
  return WeakRef<T>(&object, object.aliveToken());
}

// The token for a class that is no EventDispatcher: a member that ends with its owner. A copy
// of the owner gets a token of its own.
class Lifetime {
 public:
  Lifetime() = default;
  Lifetime(const Lifetime&) : token_(std::make_shared<char>()) {}
  Lifetime& operator=(const Lifetime&) { return *this; }

  template <class T>
  WeakRef<T> ref(T* self) const {
    return WeakRef<T>(self, token_);
  }
  std::weak_ptr<void> token() const { return token_; }

 private:
  std::shared_ptr<char> token_ = std::make_shared<char>();
};

}  // namespace platform::core
