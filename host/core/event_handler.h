#pragma once
// TEventHandler: what an event of a component holds, a handler or nothing. It is used as a
// std::function of the event's signature is (assigned from any callable or nullptr,
// tested, called, copied, its target inspected), but an event without a handler costs one
// pointer instead of a std::function's 32 bytes: every control has eight events, and a
// form may hold a hundred thousand controls, few of them with any handler.

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace host {

template <class Signature>
class TEventHandler;

template <class R, class... A>
class TEventHandler<R(A...)> {
 public:
  using TFunction = std::function<R(A...)>;

  TEventHandler() noexcept = default;
  TEventHandler(std::nullptr_t) noexcept {}
  // Any callable of the signature; an empty one (a null function pointer, an empty
  // std::function) gives an empty handler.
  template <class F>
  requires(!std::is_same_v<std::remove_cvref_t<F>, TEventHandler> && std::is_invocable_r_v<R, F&, A...>)
      TEventHandler(F&& f) {
    TFunction call(std::forward<F>(f));
    if (call) FCall = std::make_unique<TFunction>(std::move(call));
  }
  TEventHandler(const TEventHandler& other)
      : FCall(other.FCall ? std::make_unique<TFunction>(*other.FCall) : nullptr) {}
  TEventHandler(TEventHandler&&) noexcept = default;
  TEventHandler& operator=(const TEventHandler& other) {
    if (this != &other) *this = TEventHandler(other);
    return *this;
  }
  TEventHandler& operator=(TEventHandler&&) noexcept = default;
  TEventHandler& operator=(std::nullptr_t) noexcept {
    FCall.reset();
    return *this;
  }

  explicit operator bool() const noexcept { return FCall != nullptr; }
  friend bool operator==(const TEventHandler& handler, std::nullptr_t) noexcept { return !handler; }

  // Calls the handler; throws std::bad_function_call when there is none, as std::function does.
  R operator()(A... args) const {
    if (!FCall) throw std::bad_function_call();
    return (*FCall)(std::forward<A>(args)...);
  }

  // The callable held, when it is a T (as std::function::target); null otherwise.
  template <class T>
  const T* target() const noexcept {
    return FCall ? FCall->template target<T>() : nullptr;
  }

 private:
  std::unique_ptr<TFunction> FCall;  // null: no handler
};

}  // namespace host
