#pragma once
// Tables of named values, as the colours and the cursors have: rows of { Value, Name },
// searched from the first row, so a value with two names is named by its first.

#include <optional>
#include <string_view>
#include <type_traits>

namespace host {

// The name of value in table, or nothing.
template <class Table, class V>
std::optional<std::string_view> IdentOfValue(const Table& table, V value) {
  for (const auto& row : table)
    if (row.Value == value) return row.Name;
  return std::nullopt;
}

// The value ident names in table (names compare exactly), or nothing.
template <class Table>
auto ValueOfIdent(const Table& table, std::string_view ident)
    -> std::optional<std::remove_cvref_t<decltype(std::begin(table)->Value)>> {
  for (const auto& row : table)
    if (row.Name == ident) return row.Value;
  return std::nullopt;
}

}  // namespace host
