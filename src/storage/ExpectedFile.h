#pragma once

#include "storage/FileIdentity.h"

#include <optional>
#include <string>

// What a save expects to find under its target's name. A save that finds anything else
// replaces nothing and fails with Changed.
class ExpectedFile {
public:
    enum class State {
        NotChecked, // whatever is there is replaced: a name the user has just chosen
        Absent,     // no file: one that appears meanwhile is a change
        Unchanged,  // the file in the state it was in when it was last looked at
    };

    static ExpectedFile NotChecked() { return ExpectedFile(State::NotChecked, {}); }
    static ExpectedFile Absent() { return ExpectedFile(State::Absent, {}); }
    static ExpectedFile UnchangedSince(const FileIdentity& identity)
    {
        return ExpectedFile(State::Unchanged, identity);
    }
    // What is at path now. Not checked where that cannot be told (a folder that may not be
    // searched): the save then fails on its own and says why.
    static ExpectedFile AsFoundAt(const std::string& path);

    State Expects() const { return m_state; }
    // True when found, nothing for no file, is what was expected.
    bool MetBy(const std::optional<FileIdentity>& found) const;

private:
    ExpectedFile(State state, const FileIdentity& identity) : m_state(state), m_identity(identity) {}

    State m_state;
    FileIdentity m_identity; // for Unchanged
};
