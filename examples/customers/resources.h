// The ids of the example's resources that its code names.
#pragma once

namespace ex {

inline constexpr unsigned kMainMenu = 1;

} // namespace ex
