// Listing a formula file from its directory alone.

#include "base/internal/handle_table.h"
#include "formula/detail/data_access.h"
#include "formula/detail/references.h"
#include "formula/detail/store/formula_file.h"
#include "formula/formula.h"

using namespace kn;
using namespace kn::formula;

namespace {

constexpr short kMaxListings = 20;

// What one search remembers between calls: the entries that qualified, and how far the caller has
// come.
struct Listing {
    std::string application;
    std::vector<Entry> entries;
    size_t nextEntry = 0;
    std::vector<xf_group_def> references; // of the last entry, that have not been asked for yet
};

HandleTable<Listing> listings(kMaxListings);

// Groups of items must agree in kind, number and application. For the others, the same nonzero
// record id in the same application is enough; failing that, the file codes decide. Then an offer
// of kind None covers the whole file, and one with number 0 covers each number of its kind: it
// meets a need for number 3, which an offer of number 2 does not.
bool Satisfies(const xf_group_def& offer, const xf_group_def& needed)
{
    const bool sameApplication = EqualNoCase(TextOf(offer.application), ApplicationOf(needed));
    if (offer.kind == GroupKind::Items || needed.kind == GroupKind::Items)
        return offer.kind == needed.kind && offer.number == needed.number && sameApplication;
    if (offer.record_id != 0 && offer.record_id == needed.record_id && sameApplication)
        return true;
    return EqualNoCase(TextOf(offer.file_code), TextOf(needed.file_code)) &&
           (offer.kind == GroupKind::None ||
            (offer.kind == needed.kind && (offer.number == 0 || offer.number == needed.number)));
}

bool Qualifies(const Entry& entry, const xf_find_def& wanted, std::span<const xf_group_def> offers)
{
    const auto isOffered = [&](const xf_group_def& needed) {
        return std::ranges::any_of(offers,
                                   [&](const xf_group_def& offer) { return Satisfies(offer, needed); });
    };
    // A formula without references passes whatever is offered, even nothing.
    return (entry.levels == 0 || wanted.include_accumulating) &&
           (!wanted.filter_type || entry.type == wanted.type) &&
           std::ranges::all_of(ReferencesOf(entry), isOffered);
}

} // namespace

short xf_init_formula_find(xf_find_def* wanted)
{
    // Left as it is, a file that could not be read tells its caller why nothing was listed.
    xf_set_last_status(FormulaStatus::Ok);
    // A negative count is taken as 0, as it would otherwise become a huge size.
    const std::span offers(wanted->files, static_cast<size_t>(std::max<short>(wanted->file_count, 0)));
    // Satisfies compares file codes, so offers that give only an open file get theirs here, in the
    // caller's own array.
    for (xf_group_def& offer : offers)
        if (offer.file > 0 && offer.file_code[0] == '\0')
            CopyText(offer.file_code, FileCode(offer.file));

    auto listing = std::make_unique<Listing>();
    listing->application = TextOf(wanted->application);
    if (const auto file = FormulaFile::Read(listing->application))
        listing->entries = file->Entries();
    if (!wanted->list_all)
        std::erase_if(listing->entries,
                      [&](const Entry& entry) { return !Qualifies(entry, *wanted, offers); });
    std::ranges::sort(listing->entries, {}, &Entry::Name);
    // An empty result takes no handle, so there is nothing for the caller to end.
    return listing->entries.empty() ? short{0} : listings.Add(std::move(listing));
}

short xf_find_formula(short handle, xf_formula_def* definition)
{
    Listing* listing = listings.Find(handle);
    // Reading past the last entry ends the listing, and its handle with it.
    if (!listing || listing->nextEntry == listing->entries.size()) {
        xf_term_formula_find(handle);
        return 0;
    }
    const Entry& entry = listing->entries[listing->nextEntry++];
    // This replaces what is left of the previous entry's references, so the caller must fetch them
    // before it asks for the next formula.
    listing->references = ReferencesOf(entry);
    *definition = {.primary = entry.primary, .type = entry.type, .accum_levels = entry.levels};
    CopyText(definition->application, listing->application);
    CopyText(definition->name, entry.Name());
    return 1;
}

// Hands out the references of the last formula found, one a call, and takes each off the list. At
// the end it answers 0 with a cleared definition.
short xf_find_formula_file(short handle, xf_group_def* reference)
{
    *reference = {};
    Listing* listing = listings.Find(handle);
    if (!listing || listing->references.empty())
        return 0;
    *reference = listing->references.front();
    listing->references.erase(listing->references.begin());
    return 1;
}

void xf_term_formula_find(short listing)
{
    listings.Remove(listing);
}
