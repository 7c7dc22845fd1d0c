#pragma once

#include <QString>

#include <string.h>

// Overwrites a note's text or a password that a command copied into a string of its own, when
// the command ends. Units still shared with another string (the field's, a dialog's) belong to
// that owner and are left alone: wiping them would change its text.
class WipedString {
public:
    explicit WipedString(QString& text) : m_text(text) {}
    ~WipedString()
    {
        if (m_text.isDetached())
            explicit_bzero(m_text.data(), static_cast<std::size_t>(m_text.size()) * sizeof(QChar));
        m_text.clear();
    }
    WipedString(const WipedString&) = delete;
    WipedString& operator=(const WipedString&) = delete;

private:
    QString& m_text;
};
