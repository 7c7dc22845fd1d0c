#include "filekinds/FileKinds.h"

#include <algorithm>

namespace filekinds {

namespace {

template <class Char> Char LowerAscii(Char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<Char>(c - 'A' + 'a') : c;
}

// extension is lower-case ASCII.
template <class Char> bool IsExtension(std::basic_string_view<Char> text, std::string_view extension)
{
    return text.size() == extension.size()
        && std::equal(text.begin(), text.end(), extension.begin(),
                      [](Char a, char b) { return LowerAscii(a) == static_cast<Char>(b); });
}

std::u16string_view AfterLastDot(std::u16string_view path)
{
    const std::size_t dot = path.rfind(u'.');
    return dot == std::u16string_view::npos ? std::u16string_view() : path.substr(dot + 1);
}

} // namespace

bool OpenReadsEncryptedNote(std::u16string_view path)
{
    std::size_t start = std::u16string_view::npos;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] == u'.')
            start = i + 1;
        else if (path[i] == u'\\' || path[i] == u'/' || path[i] == u' ')
            start = std::u16string_view::npos;
    }
    return start != std::u16string_view::npos && IsExtension(path.substr(start), "enc");
}

StartupKind StartupOpenKind(std::u16string_view path)
{
    const std::u16string_view extension = AfterLastDot(path);
    if (IsExtension(extension, "txt"))
        return StartupKind::PlainText;
    if (IsExtension(extension, "enc"))
        return StartupKind::EncryptedNote;
    if (IsExtension(extension, "srk"))
        return StartupKind::EarlierNote;
    return StartupKind::NotOpened;
}

bool SavesBackAsEncryptedNote(std::u16string_view path)
{
    if (path.find(u'.') == std::u16string_view::npos)
        return path == u"enc";
    return IsExtension(AfterLastDot(path), "enc");
}

bool EndsWithExtension(std::string_view path, std::string_view extension)
{
    return path.size() >= extension.size()
        && std::equal(extension.begin(), extension.end(), path.end() - static_cast<std::ptrdiff_t>(extension.size()),
                      [](char a, char b) { return LowerAscii(a) == LowerAscii(b); });
}

bool IsEarlierNote(std::string_view path, std::span<const std::uint8_t> bytes)
{
    constexpr std::string_view magic = "SRK1";
    return !EndsWithExtension(path, ".enc") && bytes.size() >= magic.size()
        && std::equal(magic.begin(), magic.end(), bytes.begin());
}

} // namespace filekinds
