/*
 * Keeps one QAction per command id and sends both running a command and asking for its state
 * through the same list of targets. Links builds that list fresh on each call from the current
 * focus and the chain callback. Execute and Query walk the list until a target takes the id. A
 * zero-delay single-shot timer gathers update requests from triggers and focus changes into one
 * UpdateAll pass.
 */
#include "CommandRouter.h"

#include "CommandGuard.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QWidget>

#include <algorithm>

CCommandRouter::CCommandRouter(QObject* parent) : QObject(parent) {
    m_updateTimer.setSingleShot(true);
    m_updateTimer.setInterval(0);
    connect(&m_updateTimer, &QTimer::timeout, this, &CCommandRouter::UpdateAll);
    // Focus changes are watched only when the application object is a QApplication.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        connect(app, &QApplication::focusChanged, this, &CCommandRouter::ScheduleUpdate);
}

QAction* CCommandRouter::AddAction(int id, const QString& text, const QKeySequence& key) {
    // A repeated id returns the first action unchanged; the new text and key are ignored.
    if (QAction* existing = Action(id))
        return existing;
    auto* action = new QAction(text, this);
    action->setData(id);
    action->setObjectName(QStringLiteral("cmd_%1").arg(id));
    if (!key.isEmpty())
        action->setShortcut(key);
    connect(action, &QAction::triggered, this, [this, id] {
        Execute(id);
        ScheduleUpdate();
    });
    m_actions.emplace(id, action);
    return action;
}

QAction* CCommandRouter::Action(int id) const {
    auto it = m_actions.find(id);
    return it != m_actions.end() ? it->second : nullptr;
}

std::vector<ICommandTarget*> CCommandRouter::Links() const {
    std::vector<ICommandTarget*> links;
    // Only the first command target found from the focus widget upward is taken; its own parents
    // come in, if at all, through the chain.
    for (QWidget* w = QApplication::focusWidget(); w != nullptr; w = w->parentWidget()) {
        if (auto* target = dynamic_cast<ICommandTarget*>(w)) {
            links.push_back(target);
            break;
        }
    }
    if (m_chain) {
        // Null links and any already listed are skipped, so a target in both the focus path and
        // the chain runs once.
        for (ICommandTarget* target : m_chain())
            if (target != nullptr && std::find(links.begin(), links.end(), target) == links.end())
                links.push_back(target);
    }
    return links;
}

bool CCommandRouter::Execute(int id) {
    if (m_filter && !m_filter(id))
        return false;
    bool taken = false;
    const bool ok = kv_chrome::RunGuarded([&] {
        for (ICommandTarget* target : Links())
            if (target->OnCommand(id)) {
                taken = true;
                return;
            }
    });
    return ok && taken;
}

SCommandState CCommandRouter::Query(int id) {
    SCommandState state;
    state.id = id;
    if (m_filter && !m_filter(id)) {
        state.enabled = false;
        return state;
    }
    bool taken = false;
    // An update that throws leaves the command disabled; updates run often,
    // so no message.
    try {
        for (ICommandTarget* target : Links())
            if (target->OnUpdateCommand(state)) {
                taken = true;
                break;
            }
    } catch (...) {
        (void)kv_chrome::DescribeCurrentException();
        taken = false;
    }
    // A command nobody took, or whose update threw, is reset to a plain disabled state, dropping
    // anything a target wrote before answering false or throwing.
    if (!taken) {
        state = SCommandState{};
        state.id = id;
        state.enabled = false;
    }
    return state;
}

void CCommandRouter::UpdateAction(QAction* action) {
    // Separators, submenu entries and actions without a nonzero integer id are left alone.
    if (action == nullptr || action->isSeparator() || action->menu() != nullptr)
        return;
    bool ok = false;
    const int id = action->data().toInt(&ok);
    if (!ok || id == 0)
        return;
    const SCommandState state = Query(id);
    action->setEnabled(state.enabled);
    // Unset checked and text leave the action as it is; once made checkable, an action stays
    // checkable.
    if (state.checked) {
        action->setCheckable(true);
        action->setChecked(*state.checked);
    }
    if (state.text)
        action->setText(*state.text);
}

void CCommandRouter::WatchMenu(QMenu* menu) {
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        for (QAction* action : menu->actions()) {
            // Actions of a direct submenu are refreshed here too; menus nested deeper are not
            // reached by this handler.
            if (QMenu* sub = action->menu()) {
                for (QAction* inner : sub->actions())
                    UpdateAction(inner);
            } else {
                UpdateAction(action);
            }
        }
    });
}

void CCommandRouter::UpdateAll() {
    for (auto& [id, action] : m_actions)
        UpdateAction(action);
}

void CCommandRouter::ScheduleUpdate() {
    // Requests made while the timer is pending fold into the same single UpdateAll.
    if (!m_updateTimer.isActive())
        m_updateTimer.start();
}
