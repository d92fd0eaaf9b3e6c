// Between the engine's shapes and the attribute classes that library functions speak in.
#pragma once

#include "formula/detail/format.h"
#include "formula/functions/detail/attributes.h"

namespace kn::formula {

std::unique_ptr<knfldBase> AttributeOf(const Shape& shape);
Shape ShapeOf(const knfldAttributes& attributes);
void MarkConstant(knfAttributes& attributes, const knData& value);

} // namespace kn::formula
