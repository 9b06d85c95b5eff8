#pragma once

#include <string>
#include <vector>

namespace kv_gen {
class CAppRegistry;
}

// The recent-file list of the File menu: four entries, newest first, kept
// in the settings section "Recent File List" as "File1".."File4".
class CRecentFiles {
public:
    static constexpr int kSize = 4;
    static constexpr const char* kSection = "Recent File List";

    void Add(const std::string& path);
    void Remove(const std::string& path);
    const std::vector<std::string>& Files() const { return m_files; }

    void Load(kv_gen::CAppRegistry& registry);
    void Store(kv_gen::CAppRegistry& registry) const;

private:
    std::vector<std::string> m_files;
};
