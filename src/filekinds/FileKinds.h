#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// How each route tells what kind of file a path names. The four rules differ on purpose; each
// says why. Paths are UTF-16 for the editor and UTF-8 bytes for sorikai-cli: "." and the ASCII
// letters are the same units in both. Extensions are compared without the dot, after
// lower-casing the ASCII letters A to Z and no others.
namespace filekinds {

// 1. Open (menu and drop): the extension as the file dialog reports it, the text after the last
// "." of the file name, empty when a "\", "/" or blank follows that dot. The user picked the file
// by its name, so only the name counts; "enc" is a note, anything else is read as text.
bool OpenReadsEncryptedNote(std::u16string_view path);

// 2. Start-up: the text after the last "." anywhere in the path, folders included. A path on the
// command line was not picked from a list, so only the three known extensions open at all.
enum class StartupKind { PlainText, EncryptedNote, EarlierNote, NotOpened };
StartupKind StartupOpenKind(std::u16string_view path);

// 3. Saving back (Encrypt-and-save, the unsaved-changes question): the text after the last "."
// anywhere in the path; a path without any "." is compared whole, unchanged. A note is written
// back in place only when this says "enc"; otherwise the user is asked for a name.
bool SavesBackAsEncryptedNote(std::u16string_view path);

// 4. sorikai-cli: the name ends with ".enc", and a file that starts with "SRK1" and is not so
// named is an earlier note. The command line names files of both formats, and a current note's
// random salt may start with the magic too, so its name decides for it.
bool EndsWithExtension(std::string_view path, std::string_view extension);
bool IsEarlierNote(std::string_view path, std::span<const std::uint8_t> bytes);

} // namespace filekinds
