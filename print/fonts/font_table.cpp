// The table of unique font specs.

#include "print/fonts.h"

#include "platform/sys/text.h"
#include "print/messages.h"

#include <deque>
#include <memory>
#include <mutex>

namespace {

std::mutex mutex;
// A spec stays where it is while the table grows.
std::deque<xp_font_spec> specs;
constexpr xp_font_spec kNoSpec{};

} // namespace

// The reference stays good after the lock is gone: a spec is not changed once it is in the table,
// and leaves it only through FreeFontTable.
const xp_font_spec& kn::print::SpecOf(short font)
{
    const std::lock_guard lock(mutex);
    return font >= 1 && font <= std::ssize(specs) ? specs[font - 1] : kNoSpec;
}

void kn::print::FreeFontTable()
{
    const std::lock_guard lock(mutex);
    specs.clear();
}

short xpf_font_register(const xp_font_spec* given)
{
    if (!given)
        return 0;
    xp_font_spec spec = *given;
    xp_reset_font_spec(&spec);
    // Equality covers all 32 bytes of the face, those after its end included, so the name is
    // written afresh before the search.
    kn::CopyText(spec.face, kn::TextOf(spec.face));

    const std::lock_guard lock(mutex);
    const auto index = std::ranges::find(specs, spec) - specs.begin();
    // Numbers are shorts from 1, so the table is full at 32,767 specs; one that it holds already
    // is still found.
    if (index == INT16_MAX)
        return 0;
    if (index == std::ssize(specs))
        specs.push_back(spec);
    return static_cast<short>(index + 1);
}

short xpf_font_enter(xp_font_spec* spec)
{
    // The temporary owner frees the spec after the call, also when the answer is 0.
    return xpf_font_register(std::unique_ptr<xp_font_spec>(spec).get());
}

short xpf_fs_font_num(const xp_font_spec* spec)
{
    return xpf_font_register(spec);
}

short xpf_font_get_spec(short font, xp_font_spec* spec)
{
    const xp_font_spec& found = kn::print::SpecOf(font);
    // Compared by address, since a registered spec may be all zeros too.
    if (&found == &kNoSpec)
        return 0;
    *spec = found;
    return 1;
}

xp_font_spec* xpf_fs_construct(short font)
{
    if (font == 0)
        kn::print::WarnOfUnusableFont();
    xp_font_spec spec;
    return xpf_font_get_spec(font, &spec) ? new xp_font_spec(spec) : nullptr;
}

void xpf_fs_destruct(xp_font_spec* spec)
{
    delete spec;
}

short xpf_font_modify(short font, short add, short remove)
{
    const std::unique_ptr<xp_font_spec> spec(xpf_fs_construct(font));
    // The change is made to a copy, so the given number keeps its spec.
    return spec && xpf_fs_modify(spec.get(), add, remove) ? xpf_font_register(spec.get()) : short{0};
}
