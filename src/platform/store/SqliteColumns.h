#pragma once

#include <optional>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace rh {

// How the SQLite store reads its rows, shared by its getters and by the copy of a read-only file.

/// The column's value when it is a 32-bit int; a real, text, blob, NULL or a wider integer is not one.
std::optional<int> IntColumn(sqlite3_stmt* statement, int column);
/// The column's value as a float; NULL is NaN, which SQLite cannot hold. Text, a blob or a real past the float
/// range is none.
std::optional<float> FloatColumn(sqlite3_stmt* statement, int column);
/// The column's text, '\0' included; a number, a blob or NULL is none.
std::optional<std::string> StringColumn(sqlite3_stmt* statement, int column);
/// The kind code in the column; a code that is not a 32-bit integer is no kind at all (-1).
int KindColumn(sqlite3_stmt* statement, int column);
/// SQLite's text for `code`: the connection's message when it is about that code.
std::string ErrorText(sqlite3* db, int code);

} // namespace rh
