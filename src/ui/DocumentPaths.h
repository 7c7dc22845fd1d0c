#pragma once

#include <QString>

// How the commands tell an encrypted note by its path.

// Lower-cases the ASCII letters A to Z and no others.
QString LowerAscii(QString text);

// Text after the last "." anywhere in the path, folders included; empty without a ".".
QString ExtensionAfterLastDot(const QString& path);

// True when the text after the last "." is "enc" in any case; a path without "." is
// compared whole, unchanged. Decides where Encrypt-and-save writes and how the
// unsaved-changes prompt saves.
bool IsEncryptedNotePath(const QString& path);
