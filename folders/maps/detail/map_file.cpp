/*
 * Loads an application's map whole and then cuts it into pieces for the callback, so that a map is
 * known to be absent or unreadable before any piece is visited.
 */
#include "folders/maps/internal/map_file.h"

#include "base/path.h"
#include "folders/catalogue.h"
#include "platform/sys/files.h"

namespace kn::maps {

CString MapCode(const CString& application)
{
    if (application == "ZV" && xa_appl_installed("WX"))
        return "WX";
    return application;
}

MapRead ReadPieces(const CString& code, const std::function<bool(const CString& piece)>& visit)
{
    CString name = code;
    name.MakeUpper();
    const File file(knPath::Miscellaneous((name + ".MAP").str()).str(), GENERIC_READ, FILE_SHARE_READ);
    if (!file && (GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND))
        return MapRead::Missing;
    const auto bytes = file ? file.ReadAll() : std::nullopt;
    if (!bytes)
        return MapRead::Failed;

    std::string text(bytes->begin(), bytes->end());
    std::erase(text, '\r');
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        // The limit counts the line end, and what is left starts the next piece: a line of 103
        // characters and its newline gives a piece of 100 and one of 4, which the length test
        // below drops.
        end = std::min(end, start + kLongestPiece);
        const std::string_view piece = std::string_view(text).substr(start, end - start);
        start = end;
        if (piece.size() >= static_cast<size_t>(kShortestPiece) && !visit(CString(piece)))
            break;
    }
    return MapRead::Read;
}

} // namespace kn::maps
