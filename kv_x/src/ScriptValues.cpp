/*
 * Connects result codes and new objects to the script engine: ThrowResult raises an Error carrying
 * the code, and ToScript gives an object to the engine to own.
 */
#include "ScriptValues.h"

#include <QJSEngine>
#include <QObject>

namespace kv_x {

QJSValue ThrowResult(const QObject* self, HRESULT hr) {
    QJSEngine* engine = qjsEngine(self);
    // An object that no engine has seen throws nothing; the caller just gets undefined.
    if (engine == nullptr)
        return {};
    QJSValue error =
        engine->newErrorObject(QJSValue::GenericError, QString::fromUtf8(ErrorText(hr)));
    error.setProperty(QStringLiteral("number"), static_cast<int>(hr));
    engine->throwError(error);
    return {};
}

QObject* ToScript(std::unique_ptr<QObject> object) {
    // Ownership is set before release so that the engine deletes the object once no script refers
    // to it.
    QJSEngine::setObjectOwnership(object.get(), QJSEngine::JavaScriptOwnership);
    return object.release();
}

} // namespace kv_x
