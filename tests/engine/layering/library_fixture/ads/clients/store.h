#pragma once
// An ads header that reaches for SQLite itself.
#include <sqlite3.h>
