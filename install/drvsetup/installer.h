// Puts the ODBC driver's files, registry values and shortcuts beside the products that are installed.
// The installation media are the current folder.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace kn::install {

// The folders of those that were found.
struct Products {
    std::optional<std::string> system;
    std::optional<std::string> estimating;

    static Products Find();
};

// Each failure is told as it happens, and nothing is undone.
using Tell = std::function<void(const char* message)>;

class Installer {
public:
    Installer(std::string shortcutLibrary, Tell tell)
        : library_(std::move(shortcutLibrary)), tell_(std::move(tell))
    {}

    // Loads the shortcut library and looks for the products. False when there is nothing to install beside.
    // Without the library nothing is looked for, and Install refuses.
    bool Prepare();
    // False when a failure ended it.
    bool Install();

private:
    bool Check(bool success, const std::string& message) const;
    bool CheckLibrary(bool usable) const;
    bool MakeTemporaryFolders() const;
    bool CopyFiles(const std::string& screens, const std::string& notes, const std::string& help) const;
    bool InstallForSystem(const std::string& folder) const;
    bool InstallForEstimating(const std::string& folder) const;
    void StartDriverSetup() const;
    void AddShortcuts(const char* group, const std::string& notes, const std::string& help) const;

    std::string library_;
    Tell tell_;
    Products products_;
    std::string source_;
    std::string temporary_;
    int32_t (*createFolder_)(const char*) = nullptr;
    int32_t (*addShortcut_)(const char*, const char*, const char*) = nullptr;
};

} // namespace kn::install
