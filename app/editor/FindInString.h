#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Byte search in Windows-1252 text. An empty needle is never found.
// With `wholeWord`, an occurrence counts only when neither the byte before it
// nor the byte after it is a word character (a letter, a digit or '_').

// Offset of the first accepted occurrence of `needle` in `haystack`, or -1.
int32_t FindInString(std::string_view haystack, std::string_view needle, bool wholeWord);

// As FindInString, but only occurrences that start at or after `from`; the
// bytes before `from` still count as the neighbours of an occurrence.
int32_t FindInStringFrom(std::string_view haystack, std::string_view needle, bool wholeWord,
                         int32_t from);

// Offset of the last accepted occurrence that starts before `before`, or -1.
int32_t FindLastInString(std::string_view haystack, std::string_view needle, bool wholeWord,
                         int32_t before);

// A letter (including the accented letters of Windows-1252), a digit or '_'.
bool IsWordByte(unsigned char byte);

// Upper-cases letters of Windows-1252 in place; callers of a case-blind
// search upper-case the needle with it too.
void MakeUpperCp1252(std::string& text);
