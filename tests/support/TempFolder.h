#pragma once

#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

// A folder of a test's own under /tmp (on Windows: under the user's folder for temporary files),
// removed with everything in it when the test ends.
class TTempFolder {
public:
    explicit TTempFolder(const std::string& prefix)
    {
#if defined(_WIN32)
        std::random_device seed;
        std::mt19937 random(seed());
        for (int attempt = 0; attempt < 100 && Path.empty(); ++attempt) {
            const std::filesystem::path folder =
                std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(random() % 1000000));
            if (std::filesystem::create_directory(folder))
                Path = folder;
        }
        if (Path.empty())
            throw std::runtime_error("cannot make a folder for the test");
#else
        std::string pattern = "/tmp/" + prefix + "-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a folder for the test");
        Path = pattern;
#endif
    }
    ~TTempFolder()
    {
#if defined(_WIN32)
        // Windows deletes no file that is marked read-only; the write permission clears the mark.
        std::error_code error;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(Path, error))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::add, error);
#endif
        std::filesystem::remove_all(Path);
    }

    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    std::filesystem::path Path;
};
