// The hooks of one interface that are set now: those that a layer above set, or else the interface's own
// answers. A layer keeps one for each interface that it declares, constant-initialised, so that it holds
// the layer's own answers before any library sets its hooks and after the static objects end.
#pragma once

namespace kn {

template <class Interface>
class Hook {
public:
    constexpr Hook() = default;
    Hook(const Hook&) = delete;
    Hook& operator=(const Hook&) = delete;

    // Null sets the interface's own answers back.
    void Set(const Interface* hooks) { set_ = hooks ? hooks : &own_; }
    const Interface* operator->() const { return set_; }

private:
    struct Own final : Interface {};

    Own own_;
    const Interface* set_ = &own_;
};

} // namespace kn
