#pragma once
// Reader of the comma-separated fields of one received line, and the small
// helpers of the NMEA 0183 checksum.
//
// A tokenizer is made on the stack for one line: SetLine strips the line end
// and a checksum of the valid form (noting whether it was correct), and every
// read then removes what it returns from the front of the remaining text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class CFieldTokenizer {
 public:
  CFieldTokenizer() = default;

  // Loads a line (null reads as empty), checks its sentence form and clears
  // the end flag.
  CFieldTokenizer& SetLine(const char* line);

  // Removes every CR and LF; when the text begins with '$' and its third
  // character from the end is '*', removes "*hh" and sets the checksum-valid
  // flag when hh is the correct checksum (hexadecimal digits of either
  // case).
  void CheckSentence();

  // The next field, removed from the text together with its comma.
  std::string GetNextField();
  // The next field without changing the text.
  std::string PeekField() const;
  void SkipFields(int count);

  // The next number as text: leading characters that cannot start a number
  // (empty fields included) are passed over.
  std::string GetNumericField();
  int GetInt();
  double GetDouble();
  // First character of the next field, 127 when the field is empty.
  char GetChar();

  // Index of the last keyword of a null-terminated table that the next field
  // begins with, or -1. consume 1 takes the field, 0 only looks at it.
  int GetKeywordIndex(const char* const* keywords, int consume);
  // TRUE when the next field (taken) begins with c.
  bool IsNextField(char c);

  // State of the tokenizer.
  bool IsEnd() const { return m_end != 0; }
  bool IsChecksumValid() const { return m_checksumValid != 0; }
  const std::string& GetText() const { return m_text; }

 private:
  std::string m_text;           // what is still unread of the line
  uint8_t m_end = 0;            // a read found the text already empty
  uint8_t m_checksumValid = 0;  // the line carried a correct *hh
};

// The checksum test of a received sentence ('$' or '!'): true when "*hh"
// follows the text, hh (two hexadecimal digits of either case) is the
// exclusive-or of the characters between the first character and the '*',
// and nothing but the line end (CR, LF) comes after it. A sentence without
// a checksum, or two sentences run together, fail.
bool IsChecksumCorrect(const char* line);

// The sentence of a received line as receivers and AIS network feeds send it.
// An NMEA 0183 version 4 tag block may stand before the sentence
// ("\s:r003669945,c:1241544035*4A\!AIVDM,..."): each one must carry its own
// correct checksum and is set aside. Text after a correct sentence checksum
// ("...,0*5C,raishub,1342569600") is dropped, and so is the line end. A
// sentence whose checksum is wrong or missing keeps all its text, so that the
// decoders' checksum test judges it. Returns false, with sentence empty, for
// a line whose tag block is not closed or fails its checksum: the line was
// damaged on its way.
//
// source, when given, receives who sent the sentence as the tag blocks say:
// the source station ("s:<station>") and the identifier of a sentence group
// ("g:1-2-1234" gives "g:1234"), "s:<station>,g:<id>" when the line names
// both, or "" for a line without them. Feeds often give the station with a
// group's first sentence only.
bool TakeSentence(std::string_view received, std::string* sentence, std::string* source = nullptr);

// Exclusive-or of every character after the first.
int SentenceXor(const char* text);
// Writes "*hh\r\n" of a checksum into buffer (at least 6 bytes).
void FormatChecksumSuffix(int checksum, char* buffer);

// Splitter of C strings used by the AIS decoder: copies the text at *cursor up
// to the first of the two delimiters into out, moves the cursor past that
// delimiter and returns the number of characters copied. When neither
// delimiter follows, the cursor moves to the end, out is empty and 0 is
// returned. At most outSize - 1 characters are copied (out is always
// terminated); the cursor moves past the whole field in any case.
int NextDelimitedField(char** cursor, char* out, char delimiter1, char delimiter2,
                       size_t outSize = static_cast<size_t>(-1));
