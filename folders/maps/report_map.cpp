// A report line: the map version, the key (the application code, a blank, the old report name and "/",
// in capitals), and "NOEQUIV", " REQCHG" or the new name in double quotes. The first line for the report is
// the only one read.

#include "folders/maps.h"

#include "base/text_utilities.h"
#include "folders/maps/internal/map_file.h"

#include <cstdint>

using namespace kn::maps;

knReportMap::knReportMap(const CString& application, const CString& report, knReportMapVersion version)
{
    GetNewMap(application, report, version);
}

void knReportMap::GetNewMap(const CString& application, const CString& report, knReportMapVersion version)
{
    *this = knReportMap();
    FileLookup(MapCode(application), report, version);
}

void knReportMap::FileLookup(const CString& code, const CString& report, knReportMapVersion version)
{
    CString key = code + " " + report + "/";
    x_capitalize(key.GetBuffer(key.GetLength()));
    key.ReleaseBuffer();

    const bool read = ReadPieces(code, [&](const CString& line) {
                          if (GetVersionNumber(line) != version || line.Find(key) < 0)
                              return true;
                          if (line.Find("NOEQUIV") >= 0) {
                              noEquivalent_ = true;
                              return false;
                          }
                          requiresChange_ = line.Find(" REQCHG") >= 0;
                          if (const int open = line.Find('"'); open >= 0) {
                              if (const int close = line.Find('"', open + 1); close >= 0)
                                  newName_ = line.Mid(open + 1, close - open - 1);
                              else
                                  noEquivalent_ = true;
                          }
                          return false;
                      }) == MapRead::Read;
    if (!read)
        noEquivalent_ = true;
}

short knReportMap::GetVersionNumber(const CString& line)
{
    const std::string& text = line.str();
    const size_t first = text.find_first_of("0123456789");
    if (first == std::string::npos)
        return -1;
    // As a 16-bit number, without a range test.
    uint16_t value = 0;
    for (size_t at = first; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        value = static_cast<uint16_t>(value * 10u + static_cast<unsigned>(text[at] - '0'));
    return static_cast<short>(value);
}
