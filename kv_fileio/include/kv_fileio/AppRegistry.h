#pragma once

#include "kv_fileio/String.h"

#include <cstdint>
#include <memory>

namespace kv_gen {

// An open key of the settings store: the application key or one section of
// it. Opaque; close it with RegCloseKey.
struct TRegKey;
using HKEY = TRegKey*;
KV_FILEIO_API void RegCloseKey(HKEY key);

// The program's settings. They live in one INI file per company and
// application, $XDG_CONFIG_HOME/<company>/<application>.ini (XDG_CONFIG_HOME
// defaulting to ~/.config), the file Qt's QSettings uses for the same
// names; a section is a group of that file and values directly in the
// application key sit in its [General] group.
//
// Texts are stored as Unicode in the file and come back as the code-page
// bytes they were written as; numbers as 32-bit integers; binary values as
// bytes. Every operation reports failure by returning 0 (a value that does
// not exist, a buffer too small, no section open, a store that cannot be
// written) and leaves the caller's variables as they were; nothing is thrown.
class KV_FILEIO_API CAppRegistry {
public:
    CAppRegistry();
    virtual ~CAppRegistry();
    CAppRegistry(const CAppRegistry&) = delete;
    CAppRegistry& operator=(const CAppRegistry&) = delete;

    // Replaces both names with copies (an open section is closed).
    void SetRegistryKey(const char* company, const char* application);
    // The company name, or null before SetRegistryKey.
    const char* GetAppRegistryKeyName() const;
    // The application name, or null before SetRegistryKey.
    const char* GetAppProfileKeyName() const;
    // The settings file of the names set, or empty before SetRegistryKey.
    _String GetSettingsFilePath() const;

    // A newly opened key of the application / of the section (created as
    // needed), or null when the store cannot be used. The caller closes it.
    HKEY GetAppRegistryKey();
    HKEY GetSectionKey(const char* section);

    // One section at a time stays open until CloseSection or destruction.
    int OpenSection(const char* section);
    int CloseSection();

    // Values of the open section.
    int WriteString(const char* name, const char* text);
    // The text exactly as written (no terminator bytes in the string).
    int ReadString(const char* name, _String& text);
    int WriteInt(const char* name, long value);
    // A stored value that is not a 32-bit number fails.
    int ReadInt(const char* name, long& value);
    int WriteBinary(const char* name, const void* data, uint32_t size);
    // Fails, copying nothing, when the value is larger than `capacity`.
    int ReadBinary(const char* name, void* buffer, uint32_t capacity);
    int getBinaryDataSize(const char* name, uint32_t& size);
    int DeleteValue(const char* name);
    // Deletes the values named by `format` (one %d or %u) for 0 .. count - 1.
    void deleteRegValues(const char* format, int count);

    // Values directly in the application key.
    int WriteProfileStringA(const char* name, const char* text);
    int ReadProfileString(const char* name, _String& text);
    int WriteProfileBinary(const char* name, const void* data, uint32_t size);
    // These two do nothing: they return 0 and leave the arguments alone.
    int ReadProfileBinary(const char* name, void* buffer, uint32_t capacity);
    int ReadProfileInt(const char* name, long& value);
    int WriteProfileInt(const char* name, long value);

private:
    struct Store;
    std::unique_ptr<Store> m_store;
};

} // namespace kv_gen
