#pragma once
// The state-machine helper behind every flow (start-up chain, shell, login process). States are
// functions with an identity, registered in order; entering one calls it at once, with arguments.
//
//   SStatus machine("login");
//   SStatus::State s_check = machine.addStatus([this](const SStatus::Args&) { ... }, "check");
//   SStatus::State s_ask = machine.addStatus([this](const SStatus::Args& a) { ask(a.at(0)); });
//   machine.go(s_check);             // enter with no arguments
//   machine.go({s_ask, "domain", 3}); // enter with arguments
//   if (machine.nowStatus() != s_ask) return;  // a late answer of a step already left

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/Value.h"
#include "platform/core/WeakRef.h"

namespace framework {

class SStatus {
 public:
  using Args = std::vector<platform::core::Value>;
  using Function = std::function<void(const Args&)>;

  // A state function with an identity: copies of a State are the same state. A default State is
  // null, as the current state is before the first entry.
  class State {
   public:
    State() = default;
    State(std::nullptr_t) {}
    // A function of the arguments, or of none.
    template <class F>
      requires(std::is_invocable_v<F&, const Args&> || std::is_invocable_v<F&>) &&
              (!std::is_same_v<std::decay_t<F>, State>) && (!std::is_same_v<std::decay_t<F>, std::nullptr_t>)
    explicit State(F fn) : fn_(std::make_shared<const Function>(wrap(std::move(fn)))) {}

    explicit operator bool() const { return fn_ != nullptr; }
    bool operator==(const State& o) const { return fn_ == o.fn_; }
    bool operator<(const State& o) const { return fn_ < o.fn_; }
    void operator()(const Args& args) const {
      if (fn_) (*fn_)(args);
    }

   private:
    template <class F>
    static Function wrap(F fn) {
      if constexpr (std::is_invocable_v<F&, const Args&>) return Function(std::move(fn));
      else return [fn = std::move(fn)](const Args&) mutable { fn(); };
    }
    std::shared_ptr<const Function> fn_;
  };

  struct StatusData {
    State func;
    std::string note;
    std::int32_t sn = 0;
  };

  // One element of a list given to `go`: the state first, then its arguments.
  class Item {
   public:
    Item(State s) : v_(std::move(s)) {}
    template <class T>
      requires std::is_constructible_v<platform::core::Value, T&&>
    Item(T&& v) : v_(platform::core::Value(std::forward<T>(v))) {}
    const State* state() const { return std::get_if<State>(&v_); }
    const platform::core::Value* value() const { return std::get_if<platform::core::Value>(&v_); }

   private:
    std::variant<State, platform::core::Value> v_;
  };

  // What `go` accepts: a state, a list (state and arguments), or anything else, which is ignored.
  class Target {
   public:
    Target(State s) : state_(std::move(s)), isList_(false) {}
    Target(std::nullptr_t) {}
    Target(std::initializer_list<Item> list) : list_(list), isList_(true) {}
    Target(std::vector<Item> list) : list_(std::move(list)), isList_(true) {}
    template <class T>
      requires std::is_constructible_v<platform::core::Value, T&&> && (!std::is_same_v<std::decay_t<T>, std::nullptr_t>)
    Target(T&&) {}

   private:
    friend class SStatus;
    State state_;
    std::vector<Item> list_;
    bool isList_ = false;
  };

  explicit SStatus(std::string name = "");
  SStatus(const SStatus&) = delete;
  SStatus& operator=(const SStatus&) = delete;

  // Registers the state with the next serial. A state registered already throws
  // std::logic_error("status repeat..."); a null one is refused the same way, with its own text.
  void addStatus(const State& state, std::string note = "");
  // Makes a state of `fn`, registers it and returns it, for the flow to keep.
  template <class F>
    requires(!std::is_same_v<std::decay_t<F>, State>)
  State addStatus(F fn, std::string note = "") {
    State s(std::move(fn));
    addStatus(s, std::move(note));
    return s;
  }

  // Enters a state at once (see Target). An unregistered state, or a list that does not start with
  // a registered state, throws std::logic_error("status not exist!").
  void go(const Target& target);

  const State& nowStatus() const { return now_; }
  std::int32_t nowSn() const { return nowSn_; }
  const std::string& statusName() const { return statusName_; }
  std::int32_t cntSn() const { return cntSn_; }
  // The registration of a state, or null.
  const StatusData* statusData(const State& state) const;

  // Expires with the machine, for the time-outs bound to it.
  std::weak_ptr<void> aliveToken() const { return lifetime_.token(); }

 private:
  std::string statusName_;
  std::map<State, StatusData> states_;
  std::int32_t cntSn_ = 0;
  State now_;
  std::int32_t nowSn_ = 0;
  platform::core::Lifetime lifetime_;
};

}  // namespace framework
