// What the check's walks over the records and the keys of a file have in common.
#pragma once

namespace kn::check {

// The longest text a key may have, in characters.
inline constexpr int kMaxKeyText = 100;
// A walk tells its progress at its first entry, and again each time it has passed this many more.
inline constexpr int kProgressEvery = 10;

} // namespace kn::check
