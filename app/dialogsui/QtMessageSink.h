#pragma once

#include "Messages.h"

class QWidget;

namespace kv_ui {

// Shows each message in a QMessageBox owned by the parent window. Texts are
// UTF-8 and shown as plain text, never as markup. Closing the box with Escape
// or the title bar answers Cancel (No when the box has no Cancel button).
class CQtMessageSink final : public IMessageSink {
public:
    explicit CQtMessageSink(QWidget* parent = nullptr) : m_parent(parent) {}
    void SetParent(QWidget* parent) { m_parent = parent; }
    EAnswer Show(const std::string& text, EButtons buttons, EIcon icon) override;

private:
    QWidget* m_parent;
};

}  // namespace kv_ui
