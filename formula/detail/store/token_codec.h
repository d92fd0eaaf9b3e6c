// Tokens as formula files hold them: 40 bytes each, and then the texts that belong to them.
#pragma once

#include "formula/internal/compiled_formula.h"
#include "platform/sys/text.h"

#include <functional>

namespace kn::formula {

inline constexpr size_t kStoredTokenSize = 40;

void WriteTokens(ByteWriter& writer, TokenView tokens);

// Gives exactly that many bytes, or none.
using ByteSource = std::function<Bytes(size_t count)>;
// False unless they are all there and each is of a known kind. Library calls get no function yet.
bool ReadTokens(const ByteSource& source, size_t count, std::vector<Token>& tokens);

} // namespace kn::formula
