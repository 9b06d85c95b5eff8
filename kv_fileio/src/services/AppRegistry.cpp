/*
 * Offers a registry-style settings interface over a QSettings INI file named after the company and
 * application in the user's generic config location. Names and text are converted between
 * code-page 1252 bytes and UTF-8 QStrings at each call. Most reads and writes act on one open
 * section, a group entered by OpenSection and left by CloseSection or the next OpenSection. The
 * profile calls work at the application key and restore the open group afterwards. Lookups sync
 * first to see other processes' writes, and writes sync at once, returning 0 on failure.
 */
#include "kv_fileio/AppRegistry.h"

#include "kv_fileio/CodePage.h"

#include <QByteArray>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>

namespace kv_gen {

// Records only the file and group; it holds no QSettings, and RegCloseKey frees it.
struct TRegKey {
    QString file;
    QString group; // empty for the application key
};

void RegCloseKey(HKEY key) {
    delete key;
}

namespace {
QString FromBytes(const char* text) {
    std::string utf8 = Cp1252ToUtf8(text != nullptr ? text : "");
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

_String ToBytes(const QString& text) {
    QByteArray utf8 = text.toUtf8();
    return Utf8ToCp1252(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

// Null and empty names make every read and write return 0.
bool ValidName(const char* name) {
    return name != nullptr && *name != 0;
}
} // namespace

struct CAppRegistry::Store {
    std::optional<std::string> company;
    std::optional<std::string> application;
    std::unique_ptr<QSettings> settings;
    bool sectionOpen = false;

    // Empty when either name is unset or no writable config location exists; company A and
    // application B give "<base>/A/B.ini".
    QString FilePath() const {
        if (!company || !application)
            return QString();
        QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        if (base.isEmpty())
            return QString();
        return base + '/' + FromBytes(company->c_str()) + '/' + FromBytes(application->c_str()) +
               ".ini";
    }

    // The store, created on first use; null when no names are set.
    QSettings* Settings() {
        // Built once and reused until SetRegistryKey drops it; with names unset nothing is cached
        // and each call tries again.
        if (!settings) {
            QString file = FilePath();
            if (file.isEmpty())
                return nullptr;
            settings = std::make_unique<QSettings>(file, QSettings::IniFormat);
        }
        return settings.get();
    }

    // The store positioned in the open section, or null when none is open.
    QSettings* Section() {
        if (!sectionOpen)
            return nullptr;
        QSettings* s = Settings();
        if (s != nullptr)
            s->sync(); // see what other processes wrote since
        return s;
    }

    // The store at the application key (outside any section).
    QSettings* AppKey() {
        QSettings* s = Settings();
        if (s == nullptr)
            return nullptr;
        s->sync();
        return s;
    }

    // Runs `op` on the application key, leaving the open section (if any)
    // open afterwards.
    template <typename Op> int AtAppKey(Op op) {
        QSettings* s = AppKey();
        if (s == nullptr)
            return 0;
        // Keys resolve relative to the current group, so the group is left for op and re-entered
        // afterwards.
        QString group = s->group();
        if (!group.isEmpty())
            s->endGroup();
        int result = op(s);
        if (!group.isEmpty())
            s->beginGroup(group);
        return result;
    }

    // Writes go to disk at once, so a failure shows in the result.
    static int Committed(QSettings* s) {
        s->sync();
        return s->status() == QSettings::NoError ? 1 : 0;
    }

    static std::optional<QVariant> Value(QSettings* s, const char* name) {
        if (s == nullptr || !ValidName(name))
            return std::nullopt;
        QString key = FromBytes(name);
        if (!s->contains(key))
            return std::nullopt;
        return s->value(key);
    }

    // Returns 0 for a missing key, leaving text unchanged; byte arrays are copied raw, other
    // values convert through QString to code page 1252.
    static int ReadText(QSettings* s, const char* name, _String& text) {
        std::optional<QVariant> v = Value(s, name);
        if (!v)
            return 0;
        if (v->typeId() == QMetaType::QByteArray) {
            QByteArray bytes = v->toByteArray();
            text.assign(bytes.constData(), static_cast<size_t>(bytes.size()));
        } else if (v->typeId() == QMetaType::QStringList) {
            // A hand-edited value with commas reads back as a list.
            text = ToBytes(v->toStringList().join(QStringLiteral(", ")));
        } else {
            text = ToBytes(v->toString());
        }
        return 1;
    }

    static int WriteText(QSettings* s, const char* name, const char* text) {
        if (s == nullptr || !ValidName(name))
            return 0;
        s->setValue(FromBytes(name), FromBytes(text));
        return Committed(s);
    }

    static int WriteBytes(QSettings* s, const char* name, const void* data, uint32_t size) {
        // A null pointer is accepted only with size 0, which stores an empty byte array.
        if (s == nullptr || !ValidName(name) || (data == nullptr && size > 0))
            return 0;
        QByteArray bytes(static_cast<const char*>(data), static_cast<qsizetype>(size));
        s->setValue(FromBytes(name), bytes);
        return Committed(s);
    }
};

CAppRegistry::CAppRegistry() : m_store(std::make_unique<Store>()) {}

CAppRegistry::~CAppRegistry() {
    CloseSection();
}

// The section is closed while the old store still exists, then the store is dropped so the next
// access opens the file for the new names. A null name leaves every store access returning 0 until
// both names are set.
void CAppRegistry::SetRegistryKey(const char* company, const char* application) {
    CloseSection();
    m_store->settings.reset();
    m_store->company = company != nullptr ? std::optional<std::string>(company) : std::nullopt;
    m_store->application =
        application != nullptr ? std::optional<std::string>(application) : std::nullopt;
}

const char* CAppRegistry::GetAppRegistryKeyName() const {
    return m_store->company ? m_store->company->c_str() : nullptr;
}

const char* CAppRegistry::GetAppProfileKeyName() const {
    return m_store->application ? m_store->application->c_str() : nullptr;
}

_String CAppRegistry::GetSettingsFilePath() const {
    return ToBytes(m_store->FilePath());
}

// The handle is heap-allocated and freed with RegCloseKey; null when no store exists or it reports
// an error.
HKEY CAppRegistry::GetAppRegistryKey() {
    QSettings* s = m_store->AppKey();
    if (s == nullptr || s->status() != QSettings::NoError)
        return nullptr;
    return new TRegKey{s->fileName(), QString()};
}

HKEY CAppRegistry::GetSectionKey(const char* section) {
    QSettings* s = m_store->AppKey();
    if (s == nullptr || !ValidName(section) || s->status() != QSettings::NoError)
        return nullptr;
    return new TRegKey{s->fileName(), FromBytes(section)};
}

int CAppRegistry::OpenSection(const char* section) {
    // Opening another section replaces the open one.
    if (m_store->sectionOpen) {
        // The old group is left without a sync, since each write was synced when made.
        m_store->settings->endGroup();
        m_store->sectionOpen = false;
    }
    // On failure no section is open afterwards, even if one was before.
    QSettings* s = m_store->AppKey();
    if (s == nullptr || !ValidName(section) || s->status() != QSettings::NoError)
        return 0;
    s->beginGroup(FromBytes(section));
    m_store->sectionOpen = true;
    return 1;
}

// Returns 1 when nothing is open; otherwise it leaves the group, syncs, and returns 0 if the store
// reports an error.
int CAppRegistry::CloseSection() {
    if (!m_store->sectionOpen)
        return 1;
    QSettings* s = m_store->settings.get();
    s->endGroup();
    m_store->sectionOpen = false;
    s->sync();
    return s->status() == QSettings::NoError ? 1 : 0;
}

int CAppRegistry::WriteString(const char* name, const char* text) {
    return Store::WriteText(m_store->Section(), name, text);
}

int CAppRegistry::ReadString(const char* name, _String& text) {
    return Store::ReadText(m_store->Section(), name, text);
}

// Only the low 32 bits are kept, stored as a signed number: 4294967295 is stored as -1.
int CAppRegistry::WriteInt(const char* name, long value) {
    QSettings* s = m_store->Section();
    if (s == nullptr || !ValidName(name))
        return 0;
    // A 4-byte number, as the store has always kept it.
    s->setValue(FromBytes(name), static_cast<qint32>(static_cast<uint32_t>(value)));
    return Store::Committed(s);
}

// Accepts values from INT32_MIN through UINT32_MAX folded into 32 bits: a stored 4294967295 reads
// as -1. A value of 4294967296 or a non-numeric value returns 0 and leaves value unchanged.
int CAppRegistry::ReadInt(const char* name, long& value) {
    std::optional<QVariant> v = Store::Value(m_store->Section(), name);
    if (!v)
        return 0;
    bool ok = false;
    qlonglong number = v->toLongLong(&ok);
    if (!ok || number < std::numeric_limits<int32_t>::min() ||
        number > std::numeric_limits<uint32_t>::max())
        return 0;
    value = static_cast<int32_t>(static_cast<uint32_t>(number));
    return 1;
}

int CAppRegistry::WriteBinary(const char* name, const void* data, uint32_t size) {
    return Store::WriteBytes(m_store->Section(), name, data, size);
}

// Copies nothing and returns 0 when the stored bytes exceed capacity; an empty value succeeds even
// with a null buffer.
int CAppRegistry::ReadBinary(const char* name, void* buffer, uint32_t capacity) {
    std::optional<QVariant> v = Store::Value(m_store->Section(), name);
    if (!v)
        return 0;
    QByteArray bytes = v->toByteArray();
    if (static_cast<uint64_t>(bytes.size()) > capacity || (buffer == nullptr && !bytes.isEmpty()))
        return 0;
    if (!bytes.isEmpty())
        std::memcpy(buffer, bytes.constData(), static_cast<size_t>(bytes.size()));
    return 1;
}

// Gives the byte count that ReadBinary would copy; returns 0 when the name is missing or no
// section is open.
int CAppRegistry::getBinaryDataSize(const char* name, uint32_t& size) {
    std::optional<QVariant> v = Store::Value(m_store->Section(), name);
    if (!v)
        return 0;
    size = static_cast<uint32_t>(v->toByteArray().size());
    return 1;
}

// A missing name or no open section returns 0, so a second delete of the same name fails.
int CAppRegistry::DeleteValue(const char* name) {
    QSettings* s = m_store->Section();
    if (!Store::Value(s, name))
        return 0;
    s->remove(FromBytes(name));
    return Store::Committed(s);
}

// Deletes the names format yields for 0 through count-1, e.g. "File%d" with 3 gives File0, File1
// and File2; names are cut at 255 characters and each result is ignored.
void CAppRegistry::deleteRegValues(const char* format, int count) {
    if (format == nullptr)
        return;
    for (int i = 0; i < count; ++i) {
        char name[256];
        std::snprintf(name, sizeof name, format, i);
        DeleteValue(name);
    }
}

// Works at the application key whether or not a section is open.
int CAppRegistry::WriteProfileStringA(const char* name, const char* text) {
    return m_store->AtAppKey([&](QSettings* s) { return Store::WriteText(s, name, text); });
}

int CAppRegistry::ReadProfileString(const char* name, _String& text) {
    return m_store->AtAppKey([&](QSettings* s) { return Store::ReadText(s, name, text); });
}

int CAppRegistry::WriteProfileBinary(const char* name, const void* data, uint32_t size) {
    return m_store->AtAppKey([&](QSettings* s) { return Store::WriteBytes(s, name, data, size); });
}

int CAppRegistry::ReadProfileBinary(const char*, void*, uint32_t) {
    return 0;
}
int CAppRegistry::ReadProfileInt(const char*, long&) {
    return 0;
}
int CAppRegistry::WriteProfileInt(const char*, long) {
    return 0;
}

} // namespace kv_gen
