// A handle that owns an object together with its copies.
#pragma once

#include <memory>

template <class Object>
class knCountedPtr {
public:
    knCountedPtr() = default;
    explicit knCountedPtr(Object* object) : object_(object) {}

    // Takes the object over, unless it is the one held already.
    knCountedPtr& operator=(Object* object)
    {
        if (object != Get())
            object_.reset(object);
        return *this;
    }

    Object* Get() const { return object_.get(); }
    Object* operator->() const { return Get(); }
    Object& operator*() const { return *object_; }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const knCountedPtr&) const = default;

private:
    std::shared_ptr<Object> object_;
};
