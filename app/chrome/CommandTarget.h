#pragma once

#include <QString>

#include <optional>

// What a handler says about one command: enabled, checked, its menu text.
// Fields left unset keep the action as it is.
struct SCommandState {
    int id = 0;
    bool enabled = true;
    std::optional<bool> checked;
    std::optional<QString> text;
};

// One link of the command chain (focus widget, active view, its document,
// its window, main window, application). A link that takes an id answers
// true; the router then stops there.
class ICommandTarget {
public:
    virtual ~ICommandTarget() = default;
    // Runs the command; true when this link handles `id`.
    virtual bool OnCommand(int id) = 0;
    // Fills `state`; true when this link handles state.id.
    virtual bool OnUpdateCommand(SCommandState& state) = 0;
};
