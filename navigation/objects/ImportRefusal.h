#pragma once
// Why a text import (Import Database) refused a file: the result code and the
// words that name the record. Kept apart from DatabaseFile.h so that windows
// can report a refusal without the file form's names.
#include <string>

// Text file: a record's position is not a position (beyond 90/180, minutes of
// 60 or more, not a number); LastImportRefusal names the record.
constexpr int DB_BAD_POSITION = -21;

// What the last text import on this thread refused a file for when it
// answered DB_BAD_POSITION (the record named, with its line); empty after an
// import that refused nothing. Threads: each thread has its own.
const std::string& LastImportRefusal();
void SetImportRefusal(const std::string& words);
