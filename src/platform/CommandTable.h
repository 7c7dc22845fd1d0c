#pragma once

#include "platform/WinTypes.h"

#include <functional>
#include <map>
#include <utility>

// Maps a command or control notification to its handler, as a window's command table does.
class CommandTable {
public:
    using Handler = std::function<void()>;

    // A menu command or a button click.
    void OnCommand(UINT id, Handler handler) { OnNotify(BN_CLICKED, id, std::move(handler)); }
    // A notification of a child control, such as EN_CHANGE.
    void OnNotify(UINT code, UINT id, Handler handler) { m_entries[{code, id}] = std::move(handler); }

    // Runs the handler and returns true, or returns false when the table has no entry.
    bool Dispatch(UINT code, UINT id) const
    {
        auto it = m_entries.find({code, id});
        if (it == m_entries.end())
            return false;
        it->second();
        return true;
    }

private:
    std::map<std::pair<UINT, UINT>, Handler> m_entries;
};
