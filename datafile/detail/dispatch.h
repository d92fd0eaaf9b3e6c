// How an xio_ call reaches its layer: by the file number, with or without the semaphore, and through the
// check that ends the program on a caller's mistake.
#pragma once

#include "datafile/internal/io_guard.h"
#include "datafile/knio.h"
#include "datafile/kniom.h"
#include "datafile/xio.h"

#include <type_traits>

namespace kn::datafile {

// In place of the merged layer's function, for a call that sets do not offer.
inline constexpr std::nullptr_t kSingleOnly = nullptr;

template <class... Parameters>
using LayerCall = short (*)(short, Parameters...);

template <class... Parameters>
short Route(LayerCall<Parameters...> single, std::type_identity_t<LayerCall<Parameters...>> merged,
            short file, std::type_identity_t<Parameters>... arguments)
{
    if (!IsMergedSet(file))
        return single(file, arguments...);
    return merged ? merged(file, arguments...) : +Status::NotAvailable;
}

inline short Checked(short file, short status)
{
    return status < Status::HeaderMissing ? status : xio_check_critical_error(file, status);
}

// For the calls that work on one file's memory.
short Unguarded(auto single, auto merged, short file, auto... arguments)
{
    return Checked(file, Route(single, merged, file, arguments...));
}

short WithGuard(auto work, bool wanted = true)
{
    const knioGuard guard(wanted);
    return work();
}

short Guarded(auto single, auto merged, short file, auto... arguments)
{
    return Checked(file, WithGuard([&] { return Route(single, merged, file, arguments...); }));
}

} // namespace kn::datafile
