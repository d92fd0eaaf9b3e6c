/*
 * Reads a version from text and writes it as text.
 */
#include "base/version.h"

#include "platform/sys/text.h"

knVersion::knVersion(int major, int minor, int internal)
    : major_(static_cast<unsigned short>(major)), minor_(static_cast<short>(minor)),
      internal_(static_cast<unsigned short>(internal))
{}

knVersion::knVersion(const CString& text)
{
    const std::vector<std::string_view> parts = kn::Split(text, '.');
    *this = knVersion(kn::ParseInt(text), parts.size() > 1 ? kn::ParseInt(parts[1]) : 0,
                      parts.size() > 2 ? kn::ParseInt(parts.back()) : 0);
}

CString knVersion::String(bool withInternal) const
{
    if (IsNull())
        return {};
    return withInternal ? kn::Format("%d.%d.%d", major_, minor_, internal_)
                        : kn::Format("%d.%d", major_, minor_);
}
