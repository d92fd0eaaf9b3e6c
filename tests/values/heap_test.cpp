// What runs for every cell of a report stays off the heap. The sanitizers need the allocator for themselves.
#ifndef __SANITIZE_ADDRESS__

#include "base/values.h"
#include "tests/values/fixture.h"

namespace {
thread_local int allocations = 0;
}

void* operator new(size_t size)
{
    ++allocations;
    return std::malloc(size);
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, size_t) noexcept
{
    std::free(block);
}

namespace kn::test {
namespace {

TEST_F(Company, EditingACellDoesNotAllocate)
{
    const int before = allocations;
    for (short type = FieldType::Alpha; type <= FieldType::Combo; ++type) {
        for (const short alternate : {0, 1}) {
            xp_field_def field{
                .type = type, .is_key = 1, .key_kind = kAccountKind, .alternate_form = alternate};
            x_value_def value{
                .alpha = "102100050", .num = 1234567, .date = {9, 30, 2024}, .time = {13, 5, 7}};
            xe_edit_field(&field, &value);
        }
    }
    x_value_def key = Alpha("12-345-67");
    xk_unformat_field(kCostCode, 0, key.alpha);
    xk_get_section(kCostCode, 0, 2, &key);
    const bool earlier = knDate(1, 1, 1900).Lt(knDate(9, 30, 2024));
    EXPECT_EQ(allocations, before);
    EXPECT_TRUE(earlier);
}

} // namespace
} // namespace kn::test

#endif
