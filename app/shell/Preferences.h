#pragma once

#include "kv_fileio/String.h"
#include "kv_fileio/WindowTypes.h"

#include <cstdint>

// The settings store's names for the program.
inline constexpr const char* kCompanyName = "Orrin Vale";
inline constexpr const char* kApplicationName = "Kelvora";
inline constexpr const char* kPreferencesSection = "Preferences";
// The folder under the user's documents folder that holds desktop outlines.
inline constexpr const char* kDefaultFolderName = "Kelvora";
// String 189: shown when no default folder can be found; the program then ends.
inline constexpr unsigned kStrNoCurrentFolder = 189;
inline constexpr const char* kNoCurrentFolderText =
    "The program can not detect the current folder. Plase contact the support team!";

// A font as the settings keep it, 60 bytes, little-endian:
//   0   i32  height      4   i32  width      8   i32  escapement
//   12  i32  orientation 16  i32  weight
//   20  u8 italic, 21 u8 underline, 22 u8 strike-out, 23 u8 charset,
//   24  u8 out precision, 25 u8 clip precision, 26 u8 quality,
//   27  u8 pitch and family
//   28  32   face name, NUL-padded
inline constexpr uint32_t kStoredLogFontSize = 60;
void StoreLogFont(const kv_gen::LOGFONTA& font, unsigned char (&bytes)[kStoredLogFontSize]);
// The face name always ends with a NUL in the result (its 32nd byte is cleared).
kv_gen::LOGFONTA LoadLogFont(const unsigned char (&bytes)[kStoredLogFontSize]);

// The user's preferences, in the settings section "Preferences". Other parts
// of the program read the fields directly.
class CPreferences {
public:
    // "Auto-save" runs from 0 (off) to this many minutes.
    static constexpr int kMaxAutoSave = 60;

    // The defaults of a fresh installation, except the path (empty until Load).
    CPreferences();

    // Reads the section; a missing or unreadable value keeps its default.
    // False only when "Path" is missing and neither the documents folder nor
    // the current folder can be found: the caller then shows string 189 and
    // ends the program.
    bool Load();
    // Writes every value; true when every write succeeded.
    bool Store() const;
    // Copies every field, making "Move to archive" and "Auto-checking" 0 or 1
    // and keeping "Auto-save" within 0..60.
    void CopyFrom(const CPreferences& other);

    // The list font when the settings hold none: the GUI's default font, which
    // the program sets from the platform at start (a sans-serif of 8 points
    // until then).
    static void SetDefaultListFont(const kv_gen::LOGFONTA& font);
    static kv_gen::LOGFONTA DefaultListFont();
    // The library's default outline font (kv_gen::DefaultOutlineFont).
    static kv_gen::LOGFONTA DefaultOutlineFont();

    kv_gen::LOGFONTA listFont;
    kv_gen::LOGFONTA outlineFont;
    kv_gen::_String path;
    int saveFolder = 0;
    int createNew = 0;
    int autoChecking = 0;
    int pasteSingleNode = 0;
    int autoSave = 0;
    int moveToArchive = 0;
    int wordExport = 0;
    int wordExportNotes = 0;
};
