#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A fresh folder on the real file system, removed with its contents afterwards.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Names in a folder, "." and ".." left out, sorted.
std::vector<std::string> NamesIn(const std::string& folder);

std::vector<std::uint8_t> Bytes(const std::string& text);
void WriteFile(const std::string& path, const std::string& text, unsigned mode = 0644);
std::string ReadFile(const std::string& path);
