#include "host/streaming/form_reader.h"

#include <vector>

#include "host/streaming/class_registry.h"
#include "host/core/color.h"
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

std::string Quote(std::string_view s) { return "'" + std::string(s) + "'"; }

class TFormReader {
 public:
  TFormReader(TForm& root, std::string_view text, std::string_view source, const TFormReadOptions& options)
      : FRoot(root), FLexer(text, source), FOptions(options) {}

  // Reads the description into FRoot, then scales it and ends its loading.
  void Read() {
    try {
      FRoot.SetComponentStateFlag(csLoading, true);
      FRoot.SetComponentStateFlag(csReading, true);
      ReadRoot();
      FRoot.SetComponentStateFlag(csReading, false);
      Scale();
    } catch (...) {
      FRoot.SetComponentStateFlag(csReading, false);
      FRoot.SetComponentStateFlag(csLoading, false);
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

  // Reads exactly one "Name = value" of the text into component, a component of FRoot.
  void ReadAssignment(TComponent& component) {
    FRootClass = FindClass(FRoot.ClassName());
    const TComponentClass* cls = FindClass(component.ClassName());
    const TToken& first = FLexer.Peek();
    if (!FRootClass) Fail(first, "class " + std::string(FRoot.ClassName()) + " is not registered");
    if (!cls) Fail(first, "class " + std::string(component.ClassName()) + " is not registered");
    if (first.Kind != tkIdent) Fail(first, "expected a property name");
    ReadProperty(component, *cls->Properties, true);
  }

 private:
  // Scales the root to the screen; a value scaled outside its type is an error of the
  // description, reported where the component it belongs to begins.
  void Scale() {
    try {
      ScaleFormToScreen(FRoot, ScreenPixelsPerInch());
    } catch (const EScalingError& e) {
      TSourcePos at = FRootPos;
      for (std::size_t i = 0; i < FCreated.size(); ++i)
        if (FCreated[i] == e.Component) at = FCreatedPos[i];
      throw EFormError(at, e.what());
    }
  }

  [[noreturn]] static void Fail(const TToken& at, const std::string& message) { throw EFormError(at.Pos, message); }

  TToken Expect(char symbol, const std::string& message) {
    TToken t = FLexer.Next();
    if (!t.Is(symbol)) Fail(t, message);
    return t;
  }

  TToken ExpectIdent(const std::string& message) {
    TToken t = FLexer.Next();
    if (t.Kind != tkIdent) Fail(t, message);
    return t;
  }

  void ReadRoot() {
    TToken first = FLexer.Next();
    if (first.IsWord("end")) Fail(first, "'end' without a matching 'object'");
    if (!first.IsWord("object")) Fail(first, "expected 'object'");
    FRootPos = first.Pos;
    TToken name = ExpectIdent("expected a component name after 'object'");
    Expect(':', "expected ':' after the component name");
    TToken className = ExpectIdent("expected a class name after ':'");
    if (!SameText(className.Text, FRoot.ClassName()))
      Fail(className, "expected an object of class " + std::string(FRoot.ClassName()) + ", not " + className.Text);
    FRootClass = FindClass(FRoot.ClassName());
    if (!FRootClass) Fail(className, "class " + className.Text + " is not registered");
    SetName(FRoot, name);
    ReadBody(FRoot, *FRootClass->Properties, &FRoot, first, name, 1);
    TToken after = FLexer.Next();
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

  static bool IsIdentifier(std::string_view s) {
    auto letter = [](char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == '_'; };
    if (s.empty() || !letter(s[0])) return false;
    for (const char ch : s)
      if (!letter(ch) && !(ch >= '0' && ch <= '9')) return false;
    return true;
  }

  // Properties and owned objects up to the matching 'end'.
  void ReadBody(TComponent& c, const TPropertyTable& table, TWinControl* container, const TToken& open,
                const TToken& name, int depth) {
    for (;;) {
      const TToken& t = FLexer.Peek();
      if (t.Kind == tkEnd)
        Fail(t, "expected 'end' for object '" + name.Text + "' opened at " + std::to_string(open.Pos.Line) + ":" +
                    std::to_string(open.Pos.Column));
      if (t.IsWord("end")) {
        FLexer.Next();
        return;
      }
      if (t.IsWord("object")) {
        ReadChild(container, depth + 1);
      } else if (t.Kind == tkIdent) {
        ReadProperty(c, table);
      } else {
        Fail(t, "expected a property name, 'object' or 'end'");
      }
    }
  }

  void ReadChild(TWinControl* container, int depth) {
    TToken open = FLexer.Next();
    if (depth > kMaxObjectDepth)
      Fail(open, "objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    TToken name = ExpectIdent("expected a component name after 'object'");
    Expect(':', "expected ':' after the component name");
    TToken className = ExpectIdent("expected a class name after ':'");
    const TComponentClass* cls = FindClass(className.Text);
    if (!cls) Fail(className, "unknown class '" + className.Text + "'");
    TComponent* c = cls->Create(&FRoot);
    FCreated.push_back(c);
    FCreatedPos.push_back(open.Pos);
    c->SetComponentStateFlag(csLoading, true);
    c->SetComponentStateFlag(csReading, true);
    if (dynamic_cast<TForm*>(c)) Fail(className, "a form cannot be owned by another component");
    SetName(*c, name);
    if (auto* control = dynamic_cast<TControl*>(c)) control->SetParent(container);
    if (const TPublishedField* field = FRootClass->FindField(name.Text)) {
      if (!field->Assign(FRoot, c))
        Fail(className, "field '" + field->Name + "' of " + FRootClass->Name + " cannot hold a " + className.Text);
    }
    auto* win = dynamic_cast<TWinControl*>(c);
    ReadBody(*c, *cls->Properties, win ? win : container, open, name, depth);
    c->SetComponentStateFlag(csReading, false);
  }

  // Reads "Name = value" and applies it; wholeText: the value must end the text, which is
  // checked before anything is applied.
  void ReadProperty(TPersistent& object, const TPropertyTable& table, bool wholeText = false) {
    TToken name = FLexer.Next();
    TPersistent* target = &object;
    const TPropertyTable* rows = &table;
    std::string className = object.ClassName();
    const TPropInfo* row = rows->Find(name.Text);
    if (!row) Fail(name, "unknown property '" + name.Text + "' of " + className);
    std::string path = row->Name;
    while (FLexer.Peek().Is('.')) {
      FLexer.Next();
      if (row->Type->Kind != pkObject) Fail(name, "'" + path + "' has no properties of its own");
      TToken part = ExpectIdent("expected a property name after '.'");
      target = row->Object(*target);
      rows = row->ObjectProperties;
      className = target->ClassName();
      row = rows->Find(part.Text);
      if (!row) Fail(part, "unknown property '" + part.Text + "' of " + className);
      path += "." + row->Name;
      name = part;
    }
    if (row->Type->Kind == pkObject) Fail(name, "expected '.' and a property of " + Quote(path));
    Expect('=', "expected '=' after property name");
    const TRawValue value = ReadValue();
    if (wholeText && FLexer.Peek().Kind != tkEnd) Fail(FLexer.Peek(), "expected the end of the value");
    Apply(*target, *row, path, value);
  }

  TRawValue ReadValue() {
    TRawValue v;
    v.First = FLexer.Next();
    if (v.First.Is('[')) {
      v.IsSet = true;
      if (FLexer.Peek().Is(']')) {
        FLexer.Next();
        return v;
      }
      for (;;) {
        v.Items.push_back(ExpectIdent("expected a set element name"));
        TToken sep = FLexer.Next();
        if (sep.Is(']')) return v;
        if (!sep.Is(',')) Fail(sep, "expected ',' or ']' in a set");
      }
    }
    if ((v.First.Kind != tkIdent && v.First.Kind != tkInteger && v.First.Kind != tkString) || v.First.IsWord("end") ||
        v.First.IsWord("object"))
      Fail(v.First, "expected a value after '='");
    return v;
  }

  static int IndexOf(const std::vector<std::string>& names, std::string_view name) {
    for (std::size_t i = 0; i < names.size(); ++i)
      if (SameText(names[i], name)) return static_cast<int>(i);
    return -1;
  }

  void Apply(TPersistent& target, const TPropInfo& row, const std::string& path, const TRawValue& v) {
    const TPropertyType& type = *row.Type;
    const TToken& t = v.First;
    const std::string expected = " for " + path + " (" + type.Name + ")";
    if (v.IsSet && type.Kind != pkSet) Fail(t, "a set is not a value" + expected);
    TPropValue value;
    switch (type.Kind) {
      case pkInteger:
      case pkColor: {
        if (t.Kind == tkIdent && type.Kind == pkColor) {
          std::optional<TColor> color = IdentToColor(t.Text);
          if (!color) Fail(t, "unknown colour '" + t.Text + "'" + expected);
          value.Ordinal = *color;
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
      case pkComponent: {
        if (t.Kind != tkIdent) Fail(t, "expected a component name" + expected);
        TComponent* c = SameText(t.Text, FRoot.Name()) ? &FRoot : FRoot.FindComponent(t.Text);
        if (!c) Fail(t, "unknown component '" + t.Text + "'" + expected);
        if (!row.SetComponent(target, c)) Fail(t, "'" + t.Text + "' is not a" + expected.substr(4));
        return;
      }
      case pkObject:
        Fail(t, "expected '.' and a property of " + Quote(path));
    }
    try {
      row.Set(target, value);
    } catch (const EComponentError& e) {
      Fail(t, e.what());
    }
  }

  static std::string Join(const std::vector<std::string>& names) {
    std::string s;
    for (const std::string& n : names) s += (s.empty() ? "" : ", ") + n;
    return s;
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
  TFormLexer FLexer;
  const TFormReadOptions& FOptions;
  const TComponentClass* FRootClass = nullptr;
  std::vector<TComponent*> FCreated;
  std::vector<TSourcePos> FCreatedPos;  // where each of FCreated begins
  TSourcePos FRootPos;
};

// The registered class the root object names, read ahead of the real read.
const TComponentClass& RootClass(std::string_view text, std::string_view source) {
  TFormLexer lexer(text, source);
  TToken first = lexer.Next();
  if (first.IsWord("end")) throw EFormError(first.Pos, "'end' without a matching 'object'");
  if (!first.IsWord("object")) throw EFormError(first.Pos, "expected 'object'");
  TToken name = lexer.Next();
  if (name.Kind != tkIdent) throw EFormError(name.Pos, "expected a component name after 'object'");
  TToken colon = lexer.Next();
  if (!colon.Is(':')) throw EFormError(colon.Pos, "expected ':' after the component name");
  TToken className = lexer.Next();
  if (className.Kind != tkIdent) throw EFormError(className.Pos, "expected a class name after ':'");
  const TComponentClass* cls = FindClass(className.Text);
  if (!cls) throw EFormError(className.Pos, "unknown class '" + className.Text + "'");
  if (cls->IsForm) return *cls;
  throw EFormError(className.Pos, "the root object must be a form, not a " + className.Text);
}

}  // namespace

void ReadForm(TForm& root, std::string_view text, std::string_view sourceName, const TFormReadOptions& options) {
  TFormReader(root, text, sourceName, options).Read();
}

void ReadPropertyValue(TForm& root, TComponent& component, std::string_view text, std::string_view sourceName) {
  TFormReader(root, text, sourceName, {}).ReadAssignment(component);
}

std::unique_ptr<TForm> LoadForm(std::string_view text, std::string_view sourceName, const TFormReadOptions& options) {
  std::unique_ptr<TForm> form(static_cast<TForm*>(RootClass(text, sourceName).Create(options.Owner)));
  ReadForm(*form, text, sourceName, options);
  return form;
}

void ReadFormResource(TForm& root, std::string_view resourceName) {
  std::optional<std::string_view> text = FindResource(resourceName);
  if (!text) throw std::runtime_error("resource " + std::string(resourceName) + " not found");
  ReadForm(root, *text, resourceName);
}

}  // namespace host
