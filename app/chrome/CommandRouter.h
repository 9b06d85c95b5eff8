#pragma once

#include "CommandTarget.h"

#include <QKeySequence>
#include <QObject>
#include <QTimer>

#include <functional>
#include <map>
#include <vector>

class QAction;
class QMenu;
class QWidget;

// One QAction per command (data() = the id, object name "cmd_<id>"), shared
// by menus and toolbars, and the one way a command reaches its handler: the
// first link of the chain that takes the id runs it. The chain is the focus
// widget (or the nearest parent of it that is a command target), then the
// links `SetChain` gives: active view, its document, its window, the main
// window, the application. The same chain answers enabled, checked and
// text; menus are refreshed as they open, actions on a zero-delay timer
// after input or focus changes. A command nobody takes is disabled.
class CCommandRouter : public QObject {
    Q_OBJECT
public:
    using Chain = std::function<std::vector<ICommandTarget*>()>;
    // Consulted first for every command: false holds it back (a hand-over
    // or the busy flag), and its action shows disabled.
    using Filter = std::function<bool(int id)>;

    explicit CCommandRouter(QObject* parent = nullptr);

    void SetChain(Chain chain) { m_chain = std::move(chain); }
    void SetFilter(Filter filter) { m_filter = std::move(filter); }

    // The action of `id`, made on first use with `text` (a tab separates the
    // key shown in menus) and `key`.
    QAction* AddAction(int id, const QString& text, const QKeySequence& key = {});
    // Null when there is none.
    QAction* Action(int id) const;
    const std::map<int, QAction*>& Actions() const { return m_actions; }

    // Runs `id` through the chain, guarded: an exception is reported and
    // the program goes on. False when it was held back, nobody took it, or
    // it threw.
    bool Execute(int id);
    // The state the chain gives `id` (disabled when nobody takes it).
    SCommandState Query(int id);
    void UpdateAction(QAction* action);
    // Every action of the menu (and its submenus) is refreshed as it opens.
    void WatchMenu(QMenu* menu);
    void UpdateAll();
    // Refreshes every action once the current event is done.
    void ScheduleUpdate();

    // The links in order, without repeats.
    std::vector<ICommandTarget*> Links() const;

private:
    Chain m_chain;
    Filter m_filter;
    std::map<int, QAction*> m_actions;
    QTimer m_updateTimer;
};
