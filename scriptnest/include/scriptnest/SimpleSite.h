#pragma once

#include "scriptnest/Export.h"
#include "scriptnest/ScriptReporter.h"

#include <QJSValue>
#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class QJSEngine;

namespace scriptnest {

// Result codes as automation clients know them; negative is a failure.
using HRESULT = int32_t;
inline constexpr HRESULT kSOk = 0;
inline constexpr HRESULT kEFail = static_cast<HRESULT>(0x80004005);
inline constexpr HRESULT kEPointer = static_cast<HRESULT>(0x80004003);
inline constexpr HRESULT kEUnexpected = static_cast<HRESULT>(0x8000FFFF);

// Runs script text (JavaScript, in a QJSEngine) against named objects.
// Calling order: Initialize, any number of AddObject and ParseScript
// (reading get_error after each), CleanUp. Each text runs as it is parsed;
// what a text declares stays for later texts until CleanUp.
//
// Every script error reaches the reporter as
//   "<source>\n[Line: <n>] <description>\n<the line's text>"
// with lines counted from 1 in the text given to ParseScript.
class SCRIPTNEST_API CSimpleSite {
public:
    // How long one text may run before the watchdog stops it.
    static constexpr std::chrono::milliseconds kDefaultTimeout{60'000};
    // The locale scripts run in: English, whatever the user's (LCID 9).
    static constexpr uint32_t kScriptLcid = 9;

    // The reporter must outlive the site.
    explicit CSimpleSite(IScriptReporter& reporter);
    // Cleans up: the engine goes first, then the site's hold on its objects.
    ~CSimpleSite();
    CSimpleSite(const CSimpleSite&) = delete;
    CSimpleSite& operator=(const CSimpleSite&) = delete;

    // Starts the engine and gives it every object added so far. kEFail when
    // it cannot be made; a second call while an engine runs keeps that one.
    HRESULT Initialize();
    // Makes `object` the global `name` of scripts (letter case counts; the
    // last object added under a name answers). The site keeps the object
    // alive until it is destroyed; CleanUp keeps the list. An object added
    // before Initialize reaches the engine when it starts.
    HRESULT AddObject(const QString& name, std::shared_ptr<QObject> object);
    // Runs `text`. A syntax or run-time error, or a text stopped by the
    // watchdog, is reported and sets the error flag; kSOk all the same.
    // Without an engine: the flag is set, the reporter told, kEUnexpected.
    HRESULT ParseScript(const QString& text);
    // Drops the engine and all that scripts declared in it.
    HRESULT CleanUp();
    // 1 after a failed ParseScript, 0 after one that ran (never -1).
    HRESULT get_error(short* pVal) const;

    // 0: no limit.
    void SetTimeout(std::chrono::milliseconds limit) { m_timeout = limit; }
    uint32_t GetLCID() const { return kScriptLcid; }

private:
    void Publish(const QString& name, QObject* object);
    void Report(const QString& source, int line, const QString& description, const QString& text);

    IScriptReporter& m_reporter;
    std::unique_ptr<QJSEngine> m_engine;
    // The engine's values of the objects, held for the engine's life: the
    // engine unmaps a page of its persistent storage once no held value is
    // left in it, and a script that passes values to the host would
    // otherwise map and unmap a page for every call.
    std::vector<QJSValue> m_published;
    std::vector<std::pair<QString, std::shared_ptr<QObject>>> m_objects;
    std::chrono::milliseconds m_timeout = kDefaultTimeout;
    uint8_t m_error = 0;
};

} // namespace scriptnest
