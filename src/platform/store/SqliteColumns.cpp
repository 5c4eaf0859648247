#include "platform/store/SqliteColumns.h"

#include <sqlite3.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>

namespace rh {

std::optional<int> IntColumn(sqlite3_stmt* statement, int column) {
    // The type is read before the value: reading a value converts it, and the type with it.
    if (sqlite3_column_type(statement, column) != SQLITE_INTEGER) {
        return std::nullopt;
    }
    const sqlite3_int64 stored = sqlite3_column_int64(statement, column);
    if (stored < INT_MIN || stored > INT_MAX) {
        return std::nullopt;
    }
    return static_cast<int>(stored);
}

std::optional<float> FloatColumn(sqlite3_stmt* statement, int column) {
    const int type = sqlite3_column_type(statement, column);
    if (type == SQLITE_NULL) {
        // SQLite has no NaN: binding one stores NULL.
        return std::numeric_limits<float>::quiet_NaN();
    }
    // Every float is exact as a double, so the round trip through REAL gives back the same bits.
    const double stored = sqlite3_column_double(statement, column);
    if (type != SQLITE_FLOAT || (std::isfinite(stored) && std::fabs(stored) > FLT_MAX)) {
        return std::nullopt;
    }
    return static_cast<float>(stored);
}

std::optional<std::string> StringColumn(sqlite3_stmt* statement, int column) {
    const int type = sqlite3_column_type(statement, column);
    const unsigned char* text = sqlite3_column_text(statement, column);
    if (type != SQLITE_TEXT || text == nullptr) {
        return std::nullopt;
    }
    // The length comes from SQLite, not from a terminator, so text holding '\0' reads back whole.
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<size_t>(sqlite3_column_bytes(statement, column)));
}

int KindColumn(sqlite3_stmt* statement, int column) {
    return IntColumn(statement, column).value_or(-1);
}

std::string ErrorText(sqlite3* db, int code) {
    if (db != nullptr && sqlite3_extended_errcode(db) == code) {
        return sqlite3_errmsg(db);
    }
    return sqlite3_errstr(code);
}

} // namespace rh
