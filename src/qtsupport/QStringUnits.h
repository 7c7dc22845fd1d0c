#pragma once

#include <QString>

#include <string_view>

// A string's own UTF-16 code units, for the core and the text buffer without copying a long note.
inline std::u16string_view Utf16View(const QString& text)
{
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

// Overwrites a string's units and lets it go. Units still shared with another string belong to
// that owner and are left alone: wiping them would change its text.
void WipeString(QString& text);

// Wipes a note's text or a password that a command copied into a string of its own, however
// the command ends.
class WipedString {
public:
    explicit WipedString(QString& text) : m_text(text) {}
    ~WipedString() { WipeString(m_text); }
    WipedString(const WipedString&) = delete;
    WipedString& operator=(const WipedString&) = delete;

private:
    QString& m_text;
};
