// The table behind every family of numeric handles: it owns its objects, numbers them from 1, gives out
// the lowest free number, and checks the handles that callers pass back. It takes no lock.
//
// A family declares its table once, with its capacity and the fatal message of its messages file for a
// handle that is out of range or free (resources/messages/), and its public functions check through it.
// The grids do so, and a new family, a pick list say, is declared the same way:
//
//     HandleTable<Grid> grids(kMaxGrids, Fault::BadGrid);
//
//     void xg_display_grid(short grid)
//     {
//         grids.Checked(grid).Display(); // a bad handle ends the program with BadGrid
//     }
//
// A family whose unknown handle is an ordinary answer (a status, a 0) declares no fatal message, and asks
// with Find.
#pragma once

#include "base/errors.h"

#include <algorithm>
#include <memory>
#include <type_traits>
#include <vector>

namespace kn {

template <class Object>
class HandleTable {
public:
    explicit HandleTable(short capacity) : capacity_(capacity) {}

    template <class Fault>
    requires std::is_enum_v<Fault> || std::is_integral_v<Fault> HandleTable(short capacity, Fault badHandle)
        : capacity_(capacity), badHandle_(static_cast<short>(badHandle))
    {}

    // The number that Add would give; 0 when the table is full.
    short NextFree() const
    {
        const auto index = std::find(slots_.begin(), slots_.end(), nullptr) - slots_.begin();
        return index < capacity_ ? static_cast<short>(index + 1) : short{0};
    }

    // 0, with the object destroyed, when the table is full.
    short Add(std::unique_ptr<Object> object)
    {
        const short number = NextFree();
        if (number > Highest())
            slots_.emplace_back();
        if (number != 0)
            slots_[number - 1] = std::move(object);
        return number;
    }

    // Null for a number that is free or out of range.
    Object* Find(int number) const
    {
        return number >= 1 && number <= Highest() ? slots_[number - 1].get() : nullptr;
    }

    // A number that is free or out of range ends the program with the family's fatal message.
    Object& Checked(int number) const
    {
        Object* const object = Find(number);
        if (!object)
            Fatal(badHandle_);
        return *object;
    }

    // The number is free before the object dies, so its destructor may use the table.
    std::unique_ptr<Object> Remove(int number)
    {
        return Find(number) ? std::move(slots_[number - 1]) : nullptr;
    }

    // As Remove, for a family that lets a free number go but ends the program on one out of range.
    std::unique_ptr<Object> RemoveInRange(int number)
    {
        if (!InRange(number))
            Fatal(badHandle_);
        return Remove(number);
    }

    // Puts another object under a number that is in use, and answers the one that had it.
    std::unique_ptr<Object> Exchange(int number, std::unique_ptr<Object> object)
    {
        slots_[number - 1].swap(object);
        return object;
    }

    // The numbers in use, ascending: a copy, so that a loop over them may add and remove.
    std::vector<short> Numbers() const
    {
        std::vector<short> numbers;
        for (int number = 1; number <= Highest(); ++number)
            if (Find(number))
                numbers.push_back(static_cast<short>(number));
        return numbers;
    }

    bool InRange(int number) const { return number >= 1 && number <= capacity_; }

private:
    int Highest() const { return static_cast<int>(slots_.size()); }

    short capacity_;
    short badHandle_ = 0;
    std::vector<std::unique_ptr<Object>> slots_;
};

} // namespace kn
