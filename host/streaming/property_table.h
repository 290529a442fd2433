#pragma once
// Published properties: what a form description can set and what the writer stores.
//
// A class publishes its properties as a table, in published order. Each row names the
// property, its type, its reader (Get) and writer (Set: the property's setter, so values
// read from a description couple exactly as values set from code), its declared default
// and its stored condition. The writer stores a property only when the stored condition
// holds and the value differs from the declared default; a row without a declared default
// is stored whenever the condition holds, except that an empty string, an unassigned event
// and an unassigned component reference count as nothing to store.
//
// Ordinal values (integers, enumerators, Booleans, colours, set bits) travel as int64;
// strings, handler names and component names as UTF-8 text.

#include <any>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "host/core/component.h"
#include "host/core/types.h"

namespace host {

enum TPropertyKind : std::uint8_t {
  pkInteger,      // a signed or unsigned integer of the type's width
  pkEnumeration,  // one of the type's names, by ordinal
  pkBoolean,      // False or True
  pkSet,          // a bracketed list of the type's names
  pkColor,        // a TColor: a colour name or a 32-bit integer
  pkString,       // UTF-8 text
  pkEvent,        // the name of a published method of the root
  pkComponent,    // the name of a component of the root
  pkObject        // a sub-object whose own properties are written with a dotted name
};

// The type of a property, as the reader checks it and the writer spells it.
struct TPropertyType {
  std::string Name;  // as messages name it: "SmallInt", "TEffectDirection"
  TPropertyKind Kind;
  std::int64_t Min = 0, Max = 0;   // pkInteger: the range of the field's width
  std::vector<std::string> Names;  // pkEnumeration and pkSet: names indexed by ordinal
  // pkInteger and pkColor: the values that have names, which a description may give in
  // place of the number and the writer writes by name ("clRed", "crHandPoint"); null when
  // none has.
  std::optional<std::int64_t> (*IdentToValue)(std::string_view ident) = nullptr;
  std::optional<std::string_view> (*ValueToIdent)(std::int64_t value) = nullptr;
};

// The shared types of the host's published properties.
const TPropertyType& ShortIntType();  // signed 8-bit
const TPropertyType& SmallIntType();  // signed 16-bit
const TPropertyType& LongintType();   // signed 32-bit
const TPropertyType& CardinalType();  // unsigned 32-bit
const TPropertyType& BooleanType();
const TPropertyType& ColorType();
const TPropertyType& StringType();
const TPropertyType& NotifyEventType();
const TPropertyType& ObjectType(const std::string& name);  // pkObject types, by class name

struct TPropValue {
  std::int64_t Ordinal = 0;
  std::string Text;
  bool operator==(const TPropValue&) const = default;
};

// A method of a form class that a description can bind to an event by name. Bind holds a
// std::function<Ev(TComponent& root)> for the event type Ev the method fits.
struct TPublishedMethod {
  std::string Name;
  std::any Bind;
};

// An event handler bound by name: it remembers the method's name so the writer can store it.
template <class Ev>
struct TBoundMethod {
  std::string Name;
  Ev Call;
  template <class... A>
  void operator()(A... args) const {
    Call(args...);
  }
};

class TPropertyTable;

struct TPropInfo {
  std::string Name;
  const TPropertyType* Type = nullptr;
  std::function<TPropValue(const TPersistent&)> Get;
  std::function<void(TPersistent&, const TPropValue&)> Set;
  std::optional<std::int64_t> Default;             // ordinal kinds only
  std::function<bool(const TPersistent&)> Stored;  // empty: always
  // pkObject: the sub-object and its table.
  std::function<TPersistent*(const TPersistent&)> Object;
  const TPropertyTable* ObjectProperties = nullptr;
  // pkEvent: binds a method on root (false when it does not fit the event's type); the
  // name of the bound method, empty when none or when it was assigned by code.
  std::function<bool(TPersistent&, const TPublishedMethod&, TComponent& root)> Bind;
  std::function<std::string(const TPersistent&)> HandlerName;
  // pkComponent: assigns a component (false when it is of the wrong class).
  std::function<bool(TPersistent&, TComponent*)> SetComponent;

  bool StoredCondition(const TPersistent& object) const { return !Stored || Stored(object); }
  // Whether the writer stores this property of object (for pkObject: whether its
  // sub-properties are written at all).
  bool IsStored(const TPersistent& object) const;
};

// The published properties of a class, in published order.
class TPropertyTable {
 public:
  TPropertyTable() = default;
  explicit TPropertyTable(std::vector<TPropInfo> rows) : FRows(std::move(rows)) {}
  const std::vector<TPropInfo>& Rows() const { return FRows; }
  // The row of that name, compared without regard to ASCII case, or null.
  const TPropInfo* Find(std::string_view name) const;

 private:
  std::vector<TPropInfo> FRows;
};

// The published properties of TFont: Color, Height, Name, Style (no declared defaults, so
// a stored font writes all four), Pitch, and Size, the height in points at the font's
// pixels per inch (TFont::PixelsPerInch), which is read and never written: the writer
// keeps Height.
const TPropertyTable& FontProperties();

// --- Row builders: getters and setters are the class's own accessors. ---

template <class V>
std::int64_t ToOrdinal(const V& value) {
  if constexpr (requires { value.Bits(); })
    return value.Bits();
  else
    return static_cast<std::int64_t>(value);
}

template <class V>
V FromOrdinal(std::int64_t ordinal) {
  if constexpr (requires { V::FromBits(std::uint8_t{}); })
    return V::FromBits(static_cast<std::uint8_t>(ordinal));
  else
    return static_cast<V>(ordinal);
}

// An ordinal property (integer, enumeration, Boolean, set or colour).
template <class C, class V, class S>
TPropInfo OrdinalProperty(std::string name, const TPropertyType& type, V (C::*get)() const, void (C::*set)(S),
                          std::optional<std::int64_t> declaredDefault = {},
                          std::function<bool(const TPersistent&)> stored = {}) {
  TPropInfo p;
  p.Name = std::move(name);
  p.Type = &type;
  p.Get = [get](const TPersistent& o) { return TPropValue{ToOrdinal((static_cast<const C&>(o).*get)()), {}}; };
  p.Set = [set](TPersistent& o, const TPropValue& v) {
    (static_cast<C&>(o).*set)(FromOrdinal<std::remove_cvref_t<S>>(v.Ordinal));
  };
  p.Default = declaredDefault;
  p.Stored = std::move(stored);
  return p;
}

template <class C>
TPropInfo StringProperty(std::string name, const std::string& (C::*get)() const, void (C::*set)(const std::string&),
                         std::function<bool(const TPersistent&)> stored = {}) {
  TPropInfo p;
  p.Name = std::move(name);
  p.Type = &StringType();
  p.Get = [get](const TPersistent& o) { return TPropValue{0, (static_cast<const C&>(o).*get)()}; };
  p.Set = [set](TPersistent& o, const TPropValue& v) { (static_cast<C&>(o).*set)(v.Text); };
  p.Stored = std::move(stored);
  return p;
}

// A sub-object (the font) written as dotted names; type is an ObjectType().
template <class C, class Sub>
TPropInfo ObjectProperty(std::string name, const TPropertyType& type, Sub* (C::*get)() const,
                         const TPropertyTable& table, std::function<bool(const TPersistent&)> stored = {}) {
  TPropInfo p;
  p.Name = std::move(name);
  p.Type = &type;
  p.Object = [get](const TPersistent& o) -> TPersistent* { return (static_cast<const C&>(o).*get)(); };
  p.ObjectProperties = &table;
  p.Stored = std::move(stored);
  return p;
}

// The binder of an event row: makes the handler of type Ev that calls root's published
// method m and hands it to assign; false when m does not fit the event's type.
template <class Ev, class Assign>
auto EventBinder(Assign assign) {
  return [assign](TPersistent& o, const TPublishedMethod& m, TComponent& root) {
    auto* make = std::any_cast<std::function<Ev(TComponent&)>>(&m.Bind);
    if (!make) return false;
    assign(o, Ev(TBoundMethod<Ev>{m.Name, (*make)(root)}));
    return true;
  };
}

// An event held in a public field of C.
template <class C, class Ev>
TPropInfo EventProperty(std::string name, const TPropertyType& type, Ev C::*field) {
  TPropInfo p;
  p.Name = std::move(name);
  p.Type = &type;
  p.Bind = EventBinder<Ev>([field](TPersistent& o, Ev handler) { static_cast<C&>(o).*field = std::move(handler); });
  p.HandlerName = [field](const TPersistent& o) {
    const auto* bound = (static_cast<const C&>(o).*field).template target<TBoundMethod<Ev>>();
    return bound ? bound->Name : std::string();
  };
  return p;
}

// An event behind a getter and a setter of C.
template <class C, class Ev>
TPropInfo EventProperty(std::string name, const TPropertyType& type, const Ev& (C::*get)() const, void (C::*set)(Ev)) {
  TPropInfo p;
  p.Name = std::move(name);
  p.Type = &type;
  p.Bind = EventBinder<Ev>([set](TPersistent& o, Ev handler) { (static_cast<C&>(o).*set)(std::move(handler)); });
  p.HandlerName = [get](const TPersistent& o) {
    const auto* bound = (static_cast<const C&>(o).*get)().template target<TBoundMethod<Ev>>();
    return bound ? bound->Name : std::string();
  };
  return p;
}

// A published method of form class F taking the event's arguments.
template <class F, class... A>
TPublishedMethod PublishedMethod(std::string name, void (F::*method)(A...)) {
  using Ev = TEventHandler<void(A...)>;
  std::function<Ev(TComponent&)> make = [method](TComponent& root) -> Ev {
    F* form = static_cast<F*>(&root);
    return [form, method](A... args) { (form->*method)(args...); };
  };
  return TPublishedMethod{std::move(name), std::move(make)};
}

}  // namespace host
