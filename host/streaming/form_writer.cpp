/*
 * Turns a live component tree back into the text form description. WriteForm emits the root, then
 * its components one after another, through WriteObject, which writes a header and lets
 * WriteProperties walk the class's registered property table. Rows that are not stored are
 * skipped, and FormatValue renders the rest. StoredValues runs the same property walk for a single
 * component and returns its lines as a list.
 */
#include "host/streaming/form_writer.h"

#include <stdexcept>

#include "host/streaming/class_registry.h"

namespace host {

std::string FormatValue(const TPropInfo& row, const TPersistent& object) {
  const TPropertyType& type = *row.Type;
  switch (type.Kind) {
    case pkEvent:
      return row.HandlerName(object);
    case pkString:
      return QuoteString(row.Get(object).Text);
    case pkComponent:
      return row.Get(object).Text;
    default:
      break;
  }
  // The kinds handled above are text; from here on each value is an ordinal, read once.
  const std::int64_t v = row.Get(object).Ordinal;
  switch (type.Kind) {
    case pkEnumeration:
    case pkBoolean:
      // A value outside the enumeration (set from code) has no name a reader would take
      // back: refuse to write a description that could not be read.
      if (v < 0 || static_cast<std::size_t>(v) >= type.Names.size())
        throw std::invalid_argument(row.Name + ": " + std::to_string(v) + " is not a value of " + type.Name);
      return type.Names[static_cast<std::size_t>(v)];
    case pkSet: {
      std::string out = "[";
      // Bit i stands for the i-th name, so 5 with names a, b, c gives [a, c]. A size above 1 means
      // a name already follows the bracket and a comma is due.
      for (std::size_t i = 0; i < type.Names.size(); ++i)
        if ((v >> i) & 1) out += (out.size() > 1 ? ", " : "") + type.Names[i];
      return out + "]";
    }
    case pkInteger:
    case pkColor:
      if (type.ValueToIdent)
        if (std::optional<std::string_view> name = type.ValueToIdent(v)) return std::string(*name);
      return std::to_string(v);
    default:
      return std::to_string(v);
  }
}

namespace {

void WriteProperties(std::string& out, const TPersistent& object, const TPropertyTable& table,
                     const std::string& prefix, const std::string& indent) {
  for (const TPropInfo& row : table.Rows()) {
    if (!row.IsStored(object)) continue;
    if (row.Type->Kind == pkObject) {
      // A sub-object has no line of its own: its rows recurse with a longer prefix, giving names
      // such as Font.Style. A null one writes nothing.
      if (const TPersistent* sub = row.Object(object))
        WriteProperties(out, *sub, *row.ObjectProperties, prefix + row.Name + ".", indent);
      continue;
    }
    out += indent + prefix + row.Name + " = " + FormatValue(row, object) + "\n";
  }
}

const TComponentClass& RegisteredClass(const TComponent& c) {
  const TComponentClass* cls = FindClass(c.ClassName());
  if (!cls) throw std::invalid_argument(std::string("class ") + c.ClassName() + " is not registered");
  return *cls;
}

// The property lines of c, each indented and ended by a line break.
void WriteComponentProperties(std::string& out, const TComponent& c, const std::string& indent) {
  try {
    WriteProperties(out, c, *RegisteredClass(c).Properties, "", indent);
  } catch (const std::invalid_argument& e) {
    throw std::invalid_argument(c.Name() + "." + e.what());
  }
}

// Leaves the object open: the caller writes the matching end, so that the root can enclose its
// components.
void WriteObject(std::string& out, const TComponent& c, const std::string& indent) {
  const TComponentClass& cls = RegisteredClass(c);
  if (c.Name().empty())
    throw std::invalid_argument(std::string("a component of class ") + c.ClassName() + " has no name");
  out += indent + "object " + c.Name() + ": " + cls.Name + "\n";
  WriteComponentProperties(out, c, indent + "  ");
}

}  // namespace

// Control characters cannot stand inside quotes, so each closes the quoted run and becomes # and
// its decimal code, while a quote is doubled: It's and a line feed give 'It''s'#10.
std::string QuoteString(std::string_view text) {
  if (text.empty()) return "''";
  std::string out;
  bool quoted = false;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) {
      if (quoted) out += '\'';
      quoted = false;
      out += '#' + std::to_string(u);
    } else {
      if (!quoted) out += '\'';
      quoted = true;
      out += c;
      if (c == '\'') out += '\'';
    }
  }
  if (quoted) out += '\'';
  return out;
}

std::vector<std::string> StoredValues(const TComponent& component) {
  std::string lines;
  WriteComponentProperties(lines, component, "");
  // A written value never holds a line break (QuoteString writes control characters as #n).
  std::vector<std::string> values;
  for (std::size_t start = 0; start < lines.size();) {
    // Each property line ends in a line break, so find always succeeds here.
    const std::size_t end = lines.find('\n', start);
    values.push_back(lines.substr(start, end - start));
    start = end + 1;
  }
  return values;
}

// The sink gets a view of a buffer reused for the next component, so it must copy what it keeps.
// If a later component throws, earlier pieces have already been delivered.
void WriteForm(const TComponent& root, const std::function<void(std::string_view)>& sink) {
  std::string out;
  WriteObject(out, root, "");
  sink(out);
  for (int i = 0; i < root.ComponentCount(); ++i) {
    out.clear();
    WriteObject(out, *root.Components(i), "  ");
    out += "  end\n";
    sink(out);
  }
  sink("end\n");
}

std::string WriteForm(const TComponent& root) {
  std::string out;
  WriteForm(root, [&out](std::string_view piece) { out += piece; });
  return out;
}

}  // namespace host
