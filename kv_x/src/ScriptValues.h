#pragma once

#include "kv_x/HResult.h"

#include <QJSValue>

#include <memory>

class QObject;

namespace kv_x {

// Fails the script call running on `self`: throws an Error whose message is
// the code's sentence and whose `number` is the code (negative, as
// automation clients see it). Returns undefined for the getter to return.
QJSValue ThrowResult(const QObject* self, HRESULT hr);

// Hands a new object to the script engine, which then owns it and deletes it
// once no script refers to it. Returned as a pointer rather than a QJSValue:
// each QJSValue of an object takes and frees a slot of the engine's
// persistent storage, whose pages are mapped and unmapped at that pace.
QObject* ToScript(std::unique_ptr<QObject> object);

// A boolean as the objects give it: 1 or 0, never -1.
inline QJSValue ScriptBool(bool value) {
    return QJSValue(value ? 1 : 0);
}

} // namespace kv_x
