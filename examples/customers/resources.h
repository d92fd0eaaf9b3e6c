#pragma once

namespace ex {

inline constexpr unsigned kMainMenu = 1;

} // namespace ex
