#pragma once

// Links to folders as the system makes them, for the tests of what must never follow one.

#include <filesystem>

namespace test_support {

// A link made to a folder, removed (the link alone) when destroyed if it is still there.
class FolderLink {
public:
    enum class Kind {
        none,  // none can be made here
        // A symbolic link on POSIX, a junction on Windows: opened itself when asked
        // (FILE_FLAG_OPEN_REPARSE_POINT).
        native,
        // Wine 8 makes neither junctions (FSCTL_SET_REPARSE_POINT is not supported) nor symbolic
        // links (CreateSymbolicLinkW succeeds and makes nothing). The links it shows are Unix
        // symbolic links: listed as reparse points, but any open, FILE_FLAG_OPEN_REPARSE_POINT or
        // not, opens what they point to. Made and removed here by the host's ln and rm.
        wine_unix_link,
    };

    // Makes `link`, which must not exist, a link to the folder `target`.
    FolderLink(const std::filesystem::path& link, const std::filesystem::path& target);
    FolderLink(const FolderLink&) = delete;
    FolderLink& operator=(const FolderLink&) = delete;
    ~FolderLink();

    Kind kind() const { return kind_; }

private:
    std::filesystem::path link_;
    Kind kind_ = Kind::none;
};

}  // namespace test_support
