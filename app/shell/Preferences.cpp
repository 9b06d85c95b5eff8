/*
 * Reads and writes the user's preferences in one section of the application registry: two fonts as
 * fixed-size little-endian blobs, a folder path and eight integer settings. Load resets every
 * field to its default, overwrites it with what the registry holds and clamps some ranges. Store
 * writes each value back and reports whether all writes succeeded. The default list font is a
 * process-wide global behind a mutex, used by the constructor and Load. StoreLogFont and
 * LoadLogFont share one byte layout.
 */
#include "Preferences.h"

#include "kv_fileio/AppRegistry.h"
#include "kv_fileio/ByteOrder.h"
#include "kv_fileio/CodePage.h"
#include "kv_fileio/OutlineDB.h"

#include <QByteArray>
#include <QStandardPaths>
#include <QString>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unistd.h>
#include <vector>

using kv_gen::LOGFONTA;

namespace {
// Value names, in the order Store writes them.
constexpr const char* kListFontValue = "List font";
constexpr const char* kOutlineFontValue = "Outline font";
constexpr const char* kPathValue = "Path";
constexpr const char* kSaveFolderValue = "Save folder";
constexpr const char* kCreateNewValue = "Create new";
constexpr const char* kAutoCheckingValue = "Auto-checking";
constexpr const char* kPasteSingleNodeValue = "Paste in a single node";
constexpr const char* kAutoSaveValue = "Auto-save";
constexpr const char* kMoveToArchiveValue = "Move to archive";
constexpr const char* kWordExportValue = "Word export";
constexpr const char* kWordExportNotesValue = "Word export notes";

// Guards g_defaultListFont, which SetDefaultListFont may change while another thread reads it
// through DefaultListFont.
std::mutex g_listFontMutex;

LOGFONTA BuiltInListFont() {
    LOGFONTA font;
    font.lfHeight = -11; // 8 points at 96 dpi
    font.lfWeight = 400;
    std::strncpy(font.lfFaceName, "Sans Serif", kv_gen::kLfFaceSize - 1);
    return font;
}
// Starts as the built-in font; SetDefaultListFont replaces it for every later CPreferences and
// Load.
LOGFONTA g_defaultListFont = BuiltInListFont();

// Any nonzero value becomes 1, so -3 gives 1, whereas Clamp01 below turns -3 into 0 and 5 into 1.
int ZeroOrOne(int value) {
    return value != 0 ? 1 : 0;
}
int Clamp01(int value) {
    return std::clamp(value, 0, 1);
}
int ClampAutoSave(int value) {
    return std::clamp(value, 0, CPreferences::kMaxAutoSave);
}

// The documents folder + "/Kelvora", else the current folder; empty when
// neither can be found.
kv_gen::_String DefaultPath() {
    // DocumentsLocation wins whenever Qt reports one, and the result is converted from UTF-8 to
    // code page 1252 for the _String it returns.
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty()) {
        if (!documents.endsWith('/'))
            documents += '/';
        documents += QString::fromLatin1(kDefaultFolderName);
        QByteArray utf8 = documents.toUtf8();
        return kv_gen::Utf8ToCp1252(std::string_view(utf8.constData(), size_t(utf8.size())));
    }
    // A current folder path that does not fit in the 4096-byte buffer makes getcwd fail, leaving
    // the empty result.
    std::vector<char> cwd(4096);
    if (::getcwd(cwd.data(), cwd.size()) != nullptr)
        return kv_gen::_String(cwd.data());
    return kv_gen::_String();
}

// On any failure the font keeps the value it came in with, which Load has just set to the default.
void ReadFont(kv_gen::CAppRegistry& registry, const char* name, LOGFONTA& font) {
    uint32_t size = 0;
    // Anything but exactly 60 bytes is not one of our fonts.
    if (registry.getBinaryDataSize(name, size) == 0 || size != kStoredLogFontSize)
        return;
    unsigned char bytes[kStoredLogFontSize];
    if (registry.ReadBinary(name, bytes, sizeof bytes) != 0)
        font = LoadLogFont(bytes);
}

void ReadInt(kv_gen::CAppRegistry& registry, const char* name, int& field) {
    // value starts as the field, and the field is assigned only when ReadInt succeeds, so a
    // missing entry leaves it unchanged.
    long value = field;
    if (registry.ReadInt(name, value) != 0)
        field = static_cast<int>(value);
}
} // namespace

// Five int32 fields go little-endian at bytes 0 to 19, eight single bytes at 20 to 27, then the
// face name from byte 28; LoadLogFont reads the same offsets.
void StoreLogFont(const LOGFONTA& font, unsigned char (&bytes)[kStoredLogFontSize]) {
    using kv_gen::StoreLE;
    StoreLE(bytes + 0, font.lfHeight);
    StoreLE(bytes + 4, font.lfWidth);
    StoreLE(bytes + 8, font.lfEscapement);
    StoreLE(bytes + 12, font.lfOrientation);
    StoreLE(bytes + 16, font.lfWeight);
    bytes[20] = font.lfItalic;
    bytes[21] = font.lfUnderline;
    bytes[22] = font.lfStrikeOut;
    bytes[23] = font.lfCharSet;
    bytes[24] = font.lfOutPrecision;
    bytes[25] = font.lfClipPrecision;
    bytes[26] = font.lfQuality;
    bytes[27] = font.lfPitchAndFamily;
    std::memcpy(bytes + 28, font.lfFaceName, kv_gen::kLfFaceSize);
}

LOGFONTA LoadLogFont(const unsigned char (&bytes)[kStoredLogFontSize]) {
    using kv_gen::LoadLE;
    LOGFONTA font;
    font.lfHeight = LoadLE<int32_t>(bytes + 0);
    font.lfWidth = LoadLE<int32_t>(bytes + 4);
    font.lfEscapement = LoadLE<int32_t>(bytes + 8);
    font.lfOrientation = LoadLE<int32_t>(bytes + 12);
    font.lfWeight = LoadLE<int32_t>(bytes + 16);
    font.lfItalic = bytes[20];
    font.lfUnderline = bytes[21];
    font.lfStrikeOut = bytes[22];
    font.lfCharSet = bytes[23];
    font.lfOutPrecision = bytes[24];
    font.lfClipPrecision = bytes[25];
    font.lfQuality = bytes[26];
    font.lfPitchAndFamily = bytes[27];
    std::memcpy(font.lfFaceName, bytes + 28, kv_gen::kLfFaceSize);
    font.lfFaceName[kv_gen::kLfFaceSize - 1] = 0; // an unterminated name stays in bounds
    return font;
}

CPreferences::CPreferences() : listFont(DefaultListFont()), outlineFont(DefaultOutlineFont()) {}

void CPreferences::SetDefaultListFont(const LOGFONTA& font) {
    std::lock_guard lock(g_listFontMutex);
    g_defaultListFont = font;
}

LOGFONTA CPreferences::DefaultListFont() {
    std::lock_guard lock(g_listFontMutex);
    return g_defaultListFont;
}

LOGFONTA CPreferences::DefaultOutlineFont() {
    return kv_gen::DefaultOutlineFont();
}

bool CPreferences::Load() {
    kv_gen::CAppRegistry registry;
    registry.SetRegistryKey(kCompanyName, kApplicationName);
    registry.OpenSection(kPreferencesSection);
    // The fonts are reset first, so a value that is missing or of the wrong size falls back to the
    // default instead of an earlier load.
    listFont = DefaultListFont();
    outlineFont = DefaultOutlineFont();
    ReadFont(registry, kListFontValue, listFont);
    ReadFont(registry, kOutlineFontValue, outlineFont);
    kv_gen::_String stored;
    // An empty stored path counts as missing, and the documents-folder default is used instead.
    if (registry.ReadString(kPathValue, stored) != 0 && !stored.empty())
        path = stored;
    else
        path = DefaultPath();
    // Every integer is reset to 0 before reading, so each absent value loads as 0.
    saveFolder = createNew = autoChecking = pasteSingleNode = 0;
    autoSave = moveToArchive = wordExport = wordExportNotes = 0;
    ReadInt(registry, kSaveFolderValue, saveFolder);
    ReadInt(registry, kCreateNewValue, createNew);
    ReadInt(registry, kAutoCheckingValue, autoChecking);
    ReadInt(registry, kPasteSingleNodeValue, pasteSingleNode);
    ReadInt(registry, kAutoSaveValue, autoSave);
    ReadInt(registry, kMoveToArchiveValue, moveToArchive);
    ReadInt(registry, kWordExportValue, wordExport);
    ReadInt(registry, kWordExportNotesValue, wordExportNotes);
    // Only these two go through Clamp01 here: a stored 5 becomes 1 and -2 becomes 0, while the
    // other flags keep whatever the registry held.
    saveFolder = Clamp01(saveFolder);
    wordExport = Clamp01(wordExport);
    // Outside 0..60 the auto-save timer would get a negative or absurd period.
    autoSave = ClampAutoSave(autoSave);
    registry.CloseSection();
    // Load fails only when no path could be found, neither stored nor defaulted; missing fonts or
    // settings still count as success.
    return !path.empty();
}

bool CPreferences::Store() const {
    kv_gen::CAppRegistry registry;
    registry.SetRegistryKey(kCompanyName, kApplicationName);
    // Nothing is written when the section cannot be opened.
    if (registry.OpenSection(kPreferencesSection) == 0)
        return false;
    unsigned char bytes[kStoredLogFontSize];
    bool ok = true;
    StoreLogFont(listFont, bytes);
    // ok accumulates with &=, so one failed write does not stop the later ones but still makes
    // Store return false.
    ok &= registry.WriteBinary(kListFontValue, bytes, sizeof bytes) != 0;
    StoreLogFont(outlineFont, bytes);
    ok &= registry.WriteBinary(kOutlineFontValue, bytes, sizeof bytes) != 0;
    ok &= registry.WriteString(kPathValue, path.c_str()) != 0;
    ok &= registry.WriteInt(kSaveFolderValue, saveFolder) != 0;
    ok &= registry.WriteInt(kCreateNewValue, createNew) != 0;
    ok &= registry.WriteInt(kAutoCheckingValue, autoChecking) != 0;
    ok &= registry.WriteInt(kPasteSingleNodeValue, pasteSingleNode) != 0;
    ok &= registry.WriteInt(kAutoSaveValue, autoSave) != 0;
    ok &= registry.WriteInt(kMoveToArchiveValue, moveToArchive) != 0;
    ok &= registry.WriteInt(kWordExportValue, wordExport) != 0;
    ok &= registry.WriteInt(kWordExportNotesValue, wordExportNotes) != 0;
    ok &= registry.CloseSection() != 0;
    return ok;
}

// Copies field by field, normalising three: autoChecking and moveToArchive become 0 or 1 (nonzero
// gives 1), and autoSave is clamped as in Load.
void CPreferences::CopyFrom(const CPreferences& other) {
    listFont = other.listFont;
    outlineFont = other.outlineFont;
    path = other.path;
    saveFolder = other.saveFolder;
    createNew = other.createNew;
    autoChecking = ZeroOrOne(other.autoChecking);
    pasteSingleNode = other.pasteSingleNode;
    autoSave = ClampAutoSave(other.autoSave);
    moveToArchive = ZeroOrOne(other.moveToArchive);
    wordExport = other.wordExport;
    wordExportNotes = other.wordExportNotes;
}
