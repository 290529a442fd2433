#include "host/streaming/form_reader.h"

#include <algorithm>
#include <vector>

#include "host/streaming/class_registry.h"
#include "host/streaming/form_scaling.h"
#include "host/streaming/resource.h"

namespace host {
namespace {

// A value as written: one token, or the element names of a set.
struct TRawValue {
  TToken First;
  bool IsSet = false;
  std::vector<TToken> Items;
};

// "object NAME: CLASS", the header of an object.
struct TObjectHeader {
  TToken Open, Name, ClassName;
};

// "Name = value" read but not yet applied: the property reached by the dotted name walked
// from the object it was read for, and where it stands in published order (its row's
// index in each table walked, so a sub-object's property sorts with its object).
struct TPropertyAssignment {
  TPersistent* Target = nullptr;
  const TPropInfo* Row = nullptr;
  std::string Path;  // the dotted name as the tables spell it: "Font.Height"
  TRawValue Value;
  std::vector<std::size_t> Position;
};

std::string Quote(std::string_view s) { return "'" + std::string(s) + "'"; }

[[noreturn]] void Fail(const TToken& at, const std::string& message) { throw EFormError(at.Pos, message); }

TToken Expect(TFormLexer& lexer, char symbol, const std::string& message) {
  TToken t = lexer.Next();
  if (!t.Is(symbol)) Fail(t, message);
  return t;
}

TToken ExpectIdent(TFormLexer& lexer, const std::string& message) {
  TToken t = lexer.Next();
  if (t.Kind != tkIdent) Fail(t, message);
  return t;
}

// Reads "object NAME: CLASS" of an object nested depth levels deep (the root is 1).
TObjectHeader ReadObjectHeader(TFormLexer& lexer, int depth) {
  TObjectHeader h;
  h.Open = lexer.Next();
  if (h.Open.IsWord("end")) Fail(h.Open, "'end' without a matching 'object'");
  if (!h.Open.IsWord("object")) Fail(h.Open, "expected 'object'");
  if (depth > kMaxObjectDepth)
    Fail(h.Open, "objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
  h.Name = ExpectIdent(lexer, "expected a component name after 'object'");
  Expect(lexer, ':', "expected ':' after the component name");
  h.ClassName = ExpectIdent(lexer, "expected a class name after ':'");
  return h;
}

TRawValue ReadValue(TFormLexer& lexer) {
  TRawValue v;
  v.First = lexer.Next();
  if (v.First.Is('[')) {
    v.IsSet = true;
    if (lexer.Peek().Is(']')) {
      lexer.Next();
      return v;
    }
    for (;;) {
      v.Items.push_back(ExpectIdent(lexer, "expected a set element name"));
      TToken sep = lexer.Next();
      if (sep.Is(']')) return v;
      if (!sep.Is(',')) Fail(sep, "expected ',' or ']' in a set");
    }
  }
  if ((v.First.Kind != tkIdent && v.First.Kind != tkInteger && v.First.Kind != tkString) || v.First.IsWord("end") ||
      v.First.IsWord("object"))
    Fail(v.First, "expected a value after '='");
  return v;
}

// Reads "Name = value" for object, whose properties table lists: the dotted name is
// walked down the sub-objects once, here, and the value read as written.
TPropertyAssignment ReadAssignment(TFormLexer& lexer, TPersistent& object, const TPropertyTable& table) {
  TToken name = lexer.Next();
  TPropertyAssignment a;
  a.Target = &object;
  const TPropertyTable* rows = &table;
  a.Row = rows->Find(name.Text);
  if (!a.Row) Fail(name, "unknown property '" + name.Text + "' of " + object.ClassName());
  a.Path = a.Row->Name;
  a.Position.push_back(static_cast<std::size_t>(a.Row - rows->Rows().data()));
  while (lexer.Peek().Is('.')) {
    lexer.Next();
    if (a.Row->Type->Kind != pkObject) Fail(name, "'" + a.Path + "' has no properties of its own");
    TToken part = ExpectIdent(lexer, "expected a property name after '.'");
    a.Target = a.Row->Object(*a.Target);
    rows = a.Row->ObjectProperties;
    a.Row = rows->Find(part.Text);
    if (!a.Row) Fail(part, "unknown property '" + part.Text + "' of " + a.Target->ClassName());
    a.Path += "." + a.Row->Name;
    a.Position.push_back(static_cast<std::size_t>(a.Row - rows->Rows().data()));
    name = part;
  }
  if (a.Row->Type->Kind == pkObject) Fail(name, "expected '.' and a property of " + Quote(a.Path));
  Expect(lexer, '=', "expected '=' after property name");
  a.Value = ReadValue(lexer);
  return a;
}

int IndexOf(const std::vector<std::string>& names, std::string_view name) {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (SameText(names[i], name)) return static_cast<int>(i);
  return -1;
}

std::string Join(const std::vector<std::string>& names) {
  std::string s;
  for (const std::string& n : names) s += (s.empty() ? "" : ", ") + n;
  return s;
}

bool IsIdentifier(std::string_view s) {
  auto letter = [](char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == '_'; };
  if (s.empty() || !letter(s[0])) return false;
  for (const char ch : s)
    if (!letter(ch) && !(ch >= '0' && ch <= '9')) return false;
  return true;
}

// Applies what a description says to root and its components: names, values, events
// bound to root's methods and references to its components.
class TFormReader {
 public:
  TFormReader(TForm& root, const TFormReadOptions& options) : FRoot(root), FOptions(options) {}

  // Reads the rest of the description whose root header was just read from lexer into
  // FRoot, then scales it and ends its loading.
  void Read(TFormLexer& lexer, const TObjectHeader& header) {
    FLexer = &lexer;
    // A description that stores no TextHeight holds no reference to scale by.
    const int textHeight = FRoot.TextHeight();
    FRoot.SetTextHeight(0);
    try {
      FRoot.SetComponentStateFlag(csLoading, true);
      FRoot.SetComponentStateFlag(csReading, true);
      ReadRoot(header);
      ResolveReferences();
      FRoot.SetComponentStateFlag(csReading, false);
      Scale();
    } catch (...) {
      FRoot.SetComponentStateFlag(csReading, false);
      FRoot.SetComponentStateFlag(csLoading, false);
      if (FRoot.TextHeight() == 0) FRoot.SetTextHeight(textHeight);
      Discard();
      throw;
    }
    FRoot.Loaded();
    FRoot.SetComponentStateFlag(csLoading, false);
    for (TComponent* c : FCreated) {
      c->Loaded();
      c->SetComponentStateFlag(csLoading, false);
    }
  }

  // ApplyPropertyValues: see form_reader.h.
  void ApplyValues(TComponent& component, const std::vector<std::string>& values, std::string_view source) {
    FRootClass = FindClass(FRoot.ClassName());
    const TComponentClass* cls = FindClass(component.ClassName());
    struct TPending {
      TPropertyAssignment Assignment;
      std::size_t Index;
    };
    std::vector<TPending> pending;
    for (std::size_t i = 0; i < values.size(); ++i) {
      try {
        TFormLexer lexer(values[i], source);
        const TToken& first = lexer.Peek();
        if (!FRootClass) Fail(first, "class " + std::string(FRoot.ClassName()) + " is not registered");
        if (!cls) Fail(first, "class " + std::string(component.ClassName()) + " is not registered");
        if (first.Kind != tkIdent) Fail(first, "expected a property name");
        pending.push_back({ReadAssignment(lexer, component, *cls->Properties), i});
        if (lexer.Peek().Kind != tkEnd) Fail(lexer.Peek(), "expected the end of the value");
      } catch (const EFormError& e) {
        throw EPropertyValueError(e, i);
      }
    }
    std::stable_sort(pending.begin(), pending.end(), [](const TPending& a, const TPending& b) {
      return a.Assignment.Position < b.Assignment.Position;
    });
    component.SetComponentStateFlag(csLoading, true);
    component.SetComponentStateFlag(csReading, true);
    try {
      for (const TPending& p : pending) {
        FValueIndex = p.Index;
        Apply(p.Assignment);
      }
      ResolveReferences();
    } catch (const EFormError& e) {
      component.SetComponentStateFlag(csReading, false);
      component.SetComponentStateFlag(csLoading, false);
      throw EPropertyValueError(e, FValueIndex);
    } catch (...) {
      component.SetComponentStateFlag(csReading, false);
      component.SetComponentStateFlag(csLoading, false);
      throw;
    }
    component.SetComponentStateFlag(csReading, false);
    component.Loaded();
    component.SetComponentStateFlag(csLoading, false);
  }

 private:
  // Scales the root to the screen; a value scaled outside its type is an error of the
  // description, reported where the component it belongs to begins.
  void Scale() {
    try {
      ScaleFormToScreen(FRoot, FOptions.PixelsPerInch);
    } catch (const EScalingError& e) {
      TSourcePos at = FRootPos;
      for (std::size_t i = 0; i < FCreated.size(); ++i)
        if (FCreated[i] == e.Component) at = TSourcePos{FRootPos.Source, FCreatedPos[i].Line, FCreatedPos[i].Column};
      throw EFormError(at, e.what());
    }
  }

  void ReadRoot(const TObjectHeader& header) {
    FRootPos = header.Open.Pos;
    const TToken& className = header.ClassName;
    if (!SameText(className.Text, FRoot.ClassName()))
      Fail(className, "expected an object of class " + std::string(FRoot.ClassName()) + ", not " + className.Text);
    FRootClass = FindClass(FRoot.ClassName());
    if (!FRootClass) Fail(className, "class " + className.Text + " is not registered");
    SetName(FRoot, header.Name);
    ReadBody(FRoot, *FRootClass->Properties, &FRoot, header, 1);
    TToken after = FLexer->Next();
    if (after.IsWord("end")) Fail(after, "'end' without a matching 'object'");
    if (after.Kind != tkEnd) Fail(after, "expected the end of input after the root object");
  }

  void SetName(TComponent& c, const TToken& name) { SetName(c, name, name.Text); }

  // Names c, whether the name stands after 'object' or comes as a Name value: it must be
  // an identifier, and no other component of the root may have it in any letter case, as
  // every lookup by name ignores case.
  void SetName(TComponent& c, const TToken& at, const std::string& name) {
    if (!IsIdentifier(name)) Fail(at, Quote(name) + " is not a valid component name");
    if (c.Owner())
      if (const TComponent* other = c.Owner()->FindComponent(name); other && other != &c)
        Fail(at, "a component named '" + other->Name() + "' already exists");
    try {
      c.SetName(name);
    } catch (const EComponentError& e) {
      Fail(at, e.what());
    }
  }

  // Properties and owned objects up to the matching 'end'.
  void ReadBody(TComponent& c, const TPropertyTable& table, TWinControl* container, const TObjectHeader& header,
                int depth) {
    for (;;) {
      const TToken& t = FLexer->Peek();
      if (t.Kind == tkEnd)
        Fail(t, "expected 'end' for object '" + header.Name.Text + "' opened at " +
                    std::to_string(header.Open.Pos.Line) + ":" + std::to_string(header.Open.Pos.Column));
      if (t.IsWord("end")) {
        FLexer->Next();
        return;
      }
      if (t.IsWord("object")) {
        ReadChild(container, depth + 1);
      } else if (t.Kind == tkIdent) {
        Apply(ReadAssignment(*FLexer, c, table));
      } else {
        Fail(t, "expected a property name, 'object' or 'end'");
      }
    }
  }

  void ReadChild(TWinControl* container, int depth) {
    const TObjectHeader header = ReadObjectHeader(*FLexer, depth);
    const TToken& className = header.ClassName;
    const TComponentClass* cls = FindClass(className.Text);
    if (!cls) Fail(className, "unknown class '" + className.Text + "'");
    TComponent* c = cls->Create(&FRoot);
    FCreated.push_back(c);
    FCreatedPos.push_back({header.Open.Pos.Line, header.Open.Pos.Column});
    c->SetComponentStateFlag(csLoading, true);
    c->SetComponentStateFlag(csReading, true);
    if (dynamic_cast<TForm*>(c)) Fail(className, "a form cannot be owned by another component");
    SetName(*c, header.Name);
    if (auto* control = dynamic_cast<TControl*>(c)) control->SetParent(container);
    if (const TPublishedField* field = FRootClass->FindField(header.Name.Text)) {
      if (!field->Assign(FRoot, c))
        Fail(className, "field '" + field->Name + "' of " + FRootClass->Name + " cannot hold a " + className.Text);
    }
    auto* win = dynamic_cast<TWinControl*>(c);
    ReadBody(*c, *cls->Properties, win ? win : container, header, depth);
    c->SetComponentStateFlag(csReading, false);
  }

  // Checks a value read for its property and writes it through the property's setter.
  void Apply(const TPropertyAssignment& a) {
    TPersistent& target = *a.Target;
    const TPropInfo& row = *a.Row;
    const TRawValue& v = a.Value;
    const TPropertyType& type = *row.Type;
    const TToken& t = v.First;
    const std::string expected = " for " + a.Path + " (" + type.Name + ")";
    if (v.IsSet && type.Kind != pkSet) Fail(t, "a set is not a value" + expected);
    TPropValue value;
    switch (type.Kind) {
      case pkInteger:
      case pkColor: {
        if (t.Kind == tkIdent && type.IdentToValue) {
          const std::optional<std::int64_t> named = type.IdentToValue(t.Text);
          if (!named)
            Fail(t,
                 std::string(type.Kind == pkColor ? "unknown colour '" : "unknown name '") + t.Text + "'" + expected);
          value.Ordinal = *named;
          break;
        }
        if (t.Kind != tkInteger)
          Fail(t, std::string(type.Kind == pkColor ? "expected a colour" : "expected an integer") + expected);
        if (t.Integer < type.Min || t.Integer > type.Max)
          Fail(t, "value " + t.Text + " is out of range" + expected + ": " + std::to_string(type.Min) + " to " +
                      std::to_string(type.Max));
        value.Ordinal = t.Integer;
        break;
      }
      case pkEnumeration:
      case pkBoolean: {
        const int index = t.Kind == tkIdent ? IndexOf(type.Names, t.Text) : -1;
        if (index < 0) Fail(t, "expected one of " + Join(type.Names) + expected);
        value.Ordinal = index;
        break;
      }
      case pkSet: {
        if (!v.IsSet) Fail(t, "expected a set in brackets" + expected);
        for (const TToken& item : v.Items) {
          const int index = IndexOf(type.Names, item.Text);
          if (index < 0) Fail(item, "'" + item.Text + "' is not an element of " + type.Name);
          value.Ordinal |= std::int64_t{1} << index;
        }
        break;
      }
      case pkString:
        if (t.Kind != tkString) Fail(t, "expected a quoted string" + expected);
        // A component's Name is checked as an object's name is (Font.Name is no component's).
        if (auto* component = dynamic_cast<TComponent*>(&target); component && row.Name == "Name") {
          SetName(*component, t, t.Text);
          return;
        }
        value.Text = t.Text;
        break;
      case pkEvent: {
        if (t.Kind != tkIdent) Fail(t, "expected the name of a method" + expected);
        const TPublishedMethod* method = FRootClass->FindMethod(t.Text);
        if (!method) {
          const std::string message =
              "unknown event handler '" + t.Text + "': " + FRootClass->Name + " has no such method";
          if (!FOptions.OnUnknownHandler) Fail(t, message);
          FOptions.OnUnknownHandler(EFormError(t.Pos, message).what());
          return;
        }
        if (!row.Bind(target, *method, FRoot)) Fail(t, "method '" + method->Name + "' does not fit" + expected);
        return;
      }
      case pkComponent:
        // The component may be declared further on: it is looked up once all is read.
        if (t.Kind != tkIdent) Fail(t, "expected a component name" + expected);
        FReferences.push_back({&target, &row, t, expected, FValueIndex});
        return;
      case pkObject:
        Fail(t, "expected '.' and a property of " + Quote(a.Path));
    }
    try {
      row.Set(target, value);
    } catch (const EComponentError& e) {
      Fail(t, e.what());
    }
  }

  // Sets the component references read, in the order read, now that every component
  // named in the description exists.
  void ResolveReferences() {
    for (const TReference& r : FReferences) {
      FValueIndex = r.ValueIndex;
      const TToken& t = r.Name;
      TComponent* c = SameText(t.Text, FRoot.Name()) ? &FRoot : FRoot.FindComponent(t.Text);
      if (!c) Fail(t, "unknown component '" + t.Text + "'" + r.Expected);
      if (!r.Row->SetComponent(*r.Target, c)) Fail(t, "'" + t.Text + "' is not a" + r.Expected.substr(4));
    }
    FReferences.clear();
  }

  // Undoes a failed read: the root's fields let go of the new components, which are
  // then destroyed, last first.
  void Discard() {
    if (FRootClass)
      for (const TPublishedField& field : FRootClass->Fields) field.Assign(FRoot, nullptr);
    while (!FCreated.empty()) {
      delete FCreated.back();
      FCreated.pop_back();
      FCreatedPos.pop_back();
    }
  }

  TForm& FRoot;
  const TFormReadOptions& FOptions;
  TFormLexer* FLexer = nullptr;  // the description being read
  // A component reference waiting for the end of the read: the property it sets, the
  // name, " for PATH (TYPE)" for messages, and the value it came with (ApplyValues).
  struct TReference {
    TPersistent* Target;
    const TPropInfo* Row;
    TToken Name;
    std::string Expected;
    std::size_t ValueIndex;
  };
  std::vector<TReference> FReferences;
  std::size_t FValueIndex = 0;  // ApplyValues: the value being applied
  const TComponentClass* FRootClass = nullptr;
  std::vector<TComponent*> FCreated;
  // Where each of FCreated begins, in FRootPos's source: a line and column each, as the
  // reader keeps one for every component it reads.
  struct TLineColumn {
    std::int64_t Line;
    int Column;
  };
  std::vector<TLineColumn> FCreatedPos;
  TSourcePos FRootPos;
};

}  // namespace

EPropertyValueError::EPropertyValueError(const EFormError& error, std::size_t index)
    : EFormError(error), Index(index) {}

void ReadForm(TForm& root, std::string_view text, std::string_view sourceName, const TFormReadOptions& options) {
  TFormLexer lexer(text, sourceName);
  const TObjectHeader header = ReadObjectHeader(lexer, 1);
  TFormReader(root, options).Read(lexer, header);
}

void ApplyPropertyValues(TForm& root, TComponent& component, const std::vector<std::string>& values,
                         std::string_view sourceName) {
  const TFormReadOptions options;
  TFormReader(root, options).ApplyValues(component, values, sourceName);
}

std::unique_ptr<TForm> LoadForm(std::string_view text, std::string_view sourceName, const TFormReadOptions& options) {
  TFormLexer lexer(text, sourceName);
  const TObjectHeader header = ReadObjectHeader(lexer, 1);
  // The root is made by the class the header names, then read on from the same tokens.
  const TToken& className = header.ClassName;
  const TComponentClass* cls = FindClass(className.Text);
  if (!cls) Fail(className, "unknown class '" + className.Text + "'");
  if (!cls->IsForm) Fail(className, "the root object must be a form, not a " + className.Text);
  std::unique_ptr<TForm> form(static_cast<TForm*>(cls->Create(options.Owner)));
  TFormReader(*form, options).Read(lexer, header);
  return form;
}

void ReadFormResource(TForm& root, std::string_view resourceName, const TFormReadOptions& options) {
  std::optional<std::string_view> text = FindResource(resourceName);
  if (!text) throw std::runtime_error("resource " + std::string(resourceName) + " not found");
  ReadForm(root, *text, resourceName, options);
}

}  // namespace host
