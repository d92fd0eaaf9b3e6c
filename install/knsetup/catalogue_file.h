// A catalogue as lines in the order of their keys, which come from their first characters.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace kn::install {

struct CatalogueKind {
    const char* extension;
    // Negative for a line that is not an entry.
    int32_t (*keyOf)(std::string_view line);
};

extern const CatalogueKind kApplications, kFileTypes, kFields, kInterfaces;

class CatalogueFile {
public:
    explicit CatalogueFile(const CatalogueKind& kind) : kind_(&kind) {}

    // The path is without its extension. A missing file is empty; one that cannot be read gives none.
    static std::optional<CatalogueFile> Read(const CatalogueKind& kind, const std::string& path);
    bool Write(const std::string& path) const;

    bool IsEmpty() const { return lines_.empty(); }
    void AddLines(std::string_view text);
    // The other's lines take the place of all that have their keys.
    void Merge(CatalogueFile other);
    void RemoveKey(int32_t key) { lines_.erase(key); }
    void RemoveLines(const std::function<bool(std::string_view line)>& matches);

private:
    const CatalogueKind* kind_;
    std::multimap<int32_t, std::string> lines_;
};

} // namespace kn::install
